// The reminders read whole from the ten-year shop, as the first call of the day and every change by
// another program read them: every vehicle's, then the busiest vehicle's alone (its file and a patch).
#include <benchmark/benchmark.h>

#include "bench_shop.h"
#include "commands/workshop/service_due_scan.h"
#include "store/store.h"

namespace kilomark::bench {
namespace {

void whole_shop(benchmark::State& state) {
    Connection conn = open_connection(BenchShop::instance().database_file());
    std::size_t count = 0;
    for (auto _ : state) count = gather_service_dues(conn, std::nullopt).size();
    state.counters["reminders"] = static_cast<double>(count);
}

void one_vehicle(benchmark::State& state) {
    Connection conn = open_connection(BenchShop::instance().database_file());
    auto stmt = conn.prepare(
        "SELECT vehicle_id FROM invoices WHERE vehicle_id IS NOT NULL GROUP BY vehicle_id ORDER BY count(*) DESC, vehicle_id LIMIT 1");
    stmt.step();
    const std::int64_t vehicle = stmt.int64(0);
    std::size_t count = 0;
    for (auto _ : state) count = gather_service_dues(conn, vehicle).size();
    state.counters["reminders"] = static_cast<double>(count);
}

BENCHMARK(whole_shop)->Name("reminders/every vehicle")->Unit(benchmark::kMillisecond);
BENCHMARK(one_vehicle)->Name("reminders/the busiest vehicle")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kilomark::bench
