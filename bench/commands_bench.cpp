// The time of every command a screen waits on, on a ten-year shop, and beside each list command the time
// of its own SQL run straight through SQLite (the floor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>
#include <atomic>
#include <thread>
#include <stdexcept>

#include "bench_shop.h"
#include "sql_capture.h"

namespace kilomark::bench {
namespace {

constexpr std::int64_t kMonth = 30 * 86'400;
constexpr std::int64_t kYear = 365 * 86'400;
// A month and a year in the last year of the shop.
const std::string kOneMonth = "{\"from\":" + std::to_string(shop_now() - 2 * kMonth) + ",\"to\":" + std::to_string(shop_now() - kMonth) + "}";
// The home page's reminders: those due within eight days of today's midnight, the first four listed.
const std::string kDueSummary = "{\"until\":" + std::to_string(shop_now() + 8 * 86'400) + ",\"first\":4}";
const std::string kOneYear = "{\"from\":" + std::to_string(shop_now() - kYear) + ",\"to\":" + std::to_string(shop_now()) + "}";

struct Query {
    const char* label;
    const char* command;
    std::string args;
};

// The vehicle with the most visits: its file is the heaviest one to open.
std::string busiest_vehicle_args() {
    static const std::string args = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(BenchShop::instance().database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT vehicle_id FROM invoices WHERE vehicle_id IS NOT NULL GROUP BY vehicle_id "
                           "ORDER BY count(*) DESC, vehicle_id LIMIT 1",
                           -1, &stmt, nullptr);
        std::int64_t id = 1;
        if (sqlite3_step(stmt) == SQLITE_ROW) id = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return "{\"id\":" + std::to_string(id) + "}";
    }();
    return args;
}

const std::vector<Query>& list_queries() {
    static const std::vector<Query> queries = {
        {"list_service_dues", "list_service_dues", "{}"},
        {"get_service_due_summary", "get_service_due_summary", kDueSummary},
        {"get_vehicle_file", "get_vehicle_file", busiest_vehicle_args()},
        {"get_vehicle_counts (today)", "get_vehicle_counts", "{\"since\":" + std::to_string(shop_now() - shop_now() % 86400) + "}"},
        {"list_due_expenses", "list_due_expenses", "{\"until\":" + std::to_string(shop_now() + 2 * 86400) + "}"},
        {"list_vehicles", "list_vehicles", "{}"},
        {"list_parties", "list_parties", "{}"},
        {"list_products", "list_products", "{}"},
        {"list_invoices (month)", "list_invoices", kOneMonth},
        {"get_report_rows (month)", "get_report_rows", kOneMonth},
        {"get_report_rows (year)", "get_report_rows", kOneYear},
        {"list_transactions (month)", "list_transactions", kOneMonth},
        {"get_party_statement", "get_party_statement", "{\"partyId\":" + std::to_string(kBusyPartyId) + "}"},
        {"list_cheques", "list_cheques", "{}"},
        {"list_accounts", "list_accounts", "{}"},
        {"list_categories", "list_categories", "{}"},
        {"export_records", "export_records", "{}"},
    };
    return queries;
}

void run_command(benchmark::State& state, const Query& q) {
    auto& shop = BenchShop::instance();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = shop.call(q.command, q.args);
        if (!result.ok) {
            state.SkipWithError(result.text.c_str());
            return;
        }
        bytes = result.text.size();
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

// A commit by another connection that adds a row and removes it again (an update to the same value
// writes nothing): to the program the shop has changed, so the lists kept in memory are read again.
void touch_shop() {
    static Connection other = open_connection(BenchShop::instance().database_file());
    other.execute(
        "BEGIN IMMEDIATE;"
        "INSERT INTO tarvo_settings(key, value) VALUES ('bench_touch', '1');"
        "DELETE FROM tarvo_settings WHERE key='bench_touch';"
        "COMMIT;");
}

// The first call after a change, when the kept list is stale and the command reads the shop again.
void run_after_change(benchmark::State& state, const Query& q) {
    auto& shop = BenchShop::instance();
    for (auto _ : state) {
        state.PauseTiming();
        touch_shop();
        state.ResumeTiming();
        const auto result = shop.call(q.command, q.args);
        if (!result.ok) {
            state.SkipWithError(result.text.c_str());
            return;
        }
    }
}

void run_floor(benchmark::State& state, const Query& q) {
    auto& shop = BenchShop::instance();
    std::vector<std::string> statements;
    {
        touch_shop();  // so that a kept list is read again under the capture
        SqlCapture capture;
        const auto result = shop.call(q.command, q.args);
        if (!result.ok) {
            state.SkipWithError(result.text.c_str());
            return;
        }
        statements = capture.statements();
    }
    for (auto _ : state) benchmark::DoNotOptimize(replay_statements(shop.database_file().string(), statements));
    state.counters["statements"] = static_cast<double>(statements.size());
}

// A sale of five lines for a walk-in customer, as the counter writes it.
void save_invoice(benchmark::State& state) {
    auto& shop = BenchShop::instance();
    const std::string input =
        R"({"input":{"kind":"sale","partyId":null,"at":)" + std::to_string(shop_now() - 3600) +
        R"(,"discountAmount":0,"note":"","items":[)"
        R"({"productId":7,"title":"","quantity":1000,"unitPrice":150000},)"
        R"({"productId":8,"title":"","quantity":1000,"unitPrice":50000},)"
        R"({"productId":9,"title":"","quantity":1000,"unitPrice":300000},)"
        R"({"productId":null,"title":"بازدید","quantity":2000,"unitPrice":20000},)"
        R"({"productId":null,"title":"کارت","quantity":1500,"unitPrice":10000}],"payments":[{"accountId":1,"amount":555000}]}})";
    for (auto _ : state) {
        const auto result = shop.call("save_invoice", input);
        if (!result.ok) {
            state.SkipWithError(result.text.c_str());
            return;
        }
    }
}

// The lists the page asks for together as it starts, after a change so none is kept: one caller each, all
// at once, until the last answers. Every worker allocates at the same time, so this is where the heaps the
// workers share would show as waiting.
void start_up_lists_together(benchmark::State& state) {
    auto& shop = BenchShop::instance();
    const std::vector<Query> lists = {{"", "get_service_due_summary", kDueSummary}, {"", "list_vehicles", "{}"},
                                      {"", "list_parties", "{}"},   {"", "list_products", "{}"},
                                      {"", "list_accounts", "{}"},  {"", "list_categories", "{}"}};
    for (auto _ : state) {
        state.PauseTiming();
        touch_shop();
        state.ResumeTiming();
        std::vector<std::thread> callers;
        std::atomic<bool> failed{false};
        for (const Query& q : lists) {
            callers.emplace_back([&shop, &failed, &q] {
                if (!shop.call(q.command, q.args).ok) failed = true;
            });
        }
        for (auto& caller : callers) caller.join();
        if (failed) {
            state.SkipWithError("a start-up list failed");
            return;
        }
    }
}

void run_backup_now(benchmark::State& state) {
    auto& shop = BenchShop::instance();
    const auto folder = shop.database_file().parent_path() / "bench-backups";
    shop.call("set_backup_destination", "{\"destination\":\"" + folder.string() + "\"}");
    const auto size = std::filesystem::file_size(shop.database_file());
    for (auto _ : state) {
        // Backup files are named by the second; wait for the next one outside the timing.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1'050));
        state.ResumeTiming();
        const auto result = shop.call("run_backup_now", "{}");
        if (!result.ok || result.text.find("\"success\":true") == std::string::npos) {
            state.SkipWithError(result.text.c_str());
            return;
        }
    }
    state.counters["db_bytes"] = static_cast<double>(size);
    state.counters["bytes_per_second"] =
        benchmark::Counter(static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate);
}

const bool registered = [] {
    for (const Query& q : list_queries()) {
        // The lists kept in memory: the first call after a change against the floor, and the repeated call.
        const std::string_view command = q.command;
        const bool kept = command == "list_service_dues" || command == "get_service_due_summary" || command == "list_products";
        benchmark::RegisterBenchmark(("command/" + std::string(q.label)).c_str(), kept ? run_after_change : run_command, q)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor/" + std::string(q.label)).c_str(), run_floor, q)->Unit(benchmark::kMillisecond);
        if (kept) {
            benchmark::RegisterBenchmark(("command/" + std::string(q.label) + " (unchanged)").c_str(), run_command, q)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("command/save_invoice (5 lines)", save_invoice)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("command/start-up lists together (after a change)", start_up_lists_together)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("command/run_backup_now", run_backup_now)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    return true;
}();

}  // namespace
}  // namespace kilomark::bench
