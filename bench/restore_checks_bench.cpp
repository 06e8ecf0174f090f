// What checking a chosen backup whole costs on the ten-year shop: "PRAGMA integrity_check" (every page,
// every index against its table, every UNIQUE, NOT NULL and CHECK), the schema against a fresh shop's,
// every reference and every row against the writers' limits, and the whole restore that runs them (with
// its copy into a scratch file, its safety copy and its copy into the shop) for proportion.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "checks/integrity_check.h"
#include "checks/row_check.h"
#include "checks/schema_check.h"
#include "commands/backup/restore.h"
#include "commands/backup/restore_checks.h"
#include "store/store.h"
#include "ten_year_shop.h"

namespace {

namespace fs = std::filesystem;
using namespace kilomark;

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

const fs::path& ten_year_shop() {
    static const fs::path file = bench::cached_ten_year_shop(env_or("KILOMARK_BENCH_CACHE", "build/bench-cache"),
                                                             std::stod(env_or("KILOMARK_BENCH_SCALE", "1")));
    return file;
}

fs::path make_folder() {
    std::string pattern = (fs::temp_directory_path() / "kilomark-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void BM_IntegrityCheck(benchmark::State& state) {
    Connection conn = open_backup_source(ten_year_shop());
    for (auto _ : state) {
        if (!passes_integrity_check(conn)) state.SkipWithError("the ten-year shop fails integrity_check");
    }
}
BENCHMARK(BM_IntegrityCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SchemaCheck(benchmark::State& state) {
    Connection conn = open_backup_source(ten_year_shop());
    for (auto _ : state) {
        if (!schema_difference(conn).empty()) state.SkipWithError("the ten-year shop's schema is not a shop's");
    }
}
BENCHMARK(BM_SchemaCheck)->Unit(benchmark::kMillisecond);

void BM_RowCheck(benchmark::State& state) {
    Connection conn = open_backup_source(ten_year_shop());
    for (auto _ : state) {
        const std::string wrong = first_row_out_of_limits(conn);
        if (!wrong.empty()) state.SkipWithError(wrong.c_str());
    }
}
BENCHMARK(BM_RowCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeRestore(benchmark::State& state) {
    const fs::path folder = make_folder();
    prepare_database_file(folder / kMainDatabaseFile);
    const Database db = main_database_of(folder);
    std::int64_t now = 1'765'000'000;
    const Clock clock = [&] { return ++now; };  // a safety copy of its own each time
    for (auto _ : state) restore_from_file(db, ten_year_shop(), clock);
    fs::remove_all(folder);
}
BENCHMARK(BM_WholeRestore)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
