// How long open_sample's job takes to build a fresh sample shop: prepare the building file, write the
// demonstration records through the store, swap the file in and record the choice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "commands/sample/sample_build.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;

fs::path make_folder() {
    std::string pattern = (fs::temp_directory_path() / "kilomark-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void BM_BuildFreshSampleShop(benchmark::State& state) {
    const fs::path folder = make_folder();
    kilomark::prepare_database_file(folder / kilomark::kMainDatabaseFile);
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    const kilomark::Clock fixed = [] { return std::int64_t{1'765'000'000}; };
    for (auto _ : state) kilomark::build_sample_shop(folder, flag, true, fixed);
    fs::remove_all(folder);
}
BENCHMARK(BM_BuildFreshSampleShop)->Unit(benchmark::kMillisecond);

}  // namespace
