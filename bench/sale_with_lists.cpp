// The core's processor time for one sale as the page lives it: the invoice form's save (two stocked
// products, a payment, a known vehicle) through save_invoice, then every list the page keeps asked again
// as its data-changed event asks for them, each naming the version the page holds. On the 1% shop and
// the ten-year shop in one run, so that the two figures come from one machine at one moment; the goal is
// the ten-year figure within three times the 1% figure, and under 50 ms.
//   build/bench/sale_with_lists [sales]     (KILOMARK_BENCH_SCALES: the scales, default "0.01 1")
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/process_memory.h"
#include "bench_shop.h"
#include "dispatch/dispatcher.h"
#include "kept/kept_versions.h"
#include "store/store.h"
#include "ten_year_shop.h"

namespace {

using namespace kilomark;
using namespace kilomark::bench;

// Processor time of the whole process (every thread), in milliseconds.
double cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Answer {
    bool ok = false;
    std::string text;
    ListVersion version = 0;
};

// Calls a command as the page does: naming the version it holds of a kept list, and taking the whole
// text only when it is sent whole.
class PageCalls {
public:
    explicit PageCalls(App& app) : app_(app) {}

    Answer call(const std::string& name, const std::string& args) {
        struct Channel : ReplyChannel {
            explicit Channel(ListVersion held) : held(held) {}
            void resolve(Reply reply) override {
                Answer out{true, {}, 0};
                if (reply.versions) {
                    ListAnswer answer = reply.versions->answer(reply, held);
                    out.version = answer.version;
                    if (answer.kind == ListAnswer::Kind::whole) out.text = reply.take_json_text();
                    if (answer.kind == ListAnswer::Kind::changes) out.text = std::move(answer.rows);
                } else {
                    out.text = reply.take_json_text();
                }
                promise.set_value(std::move(out));
            }
            void reject(std::string error) override { promise.set_value({false, std::move(error), 0}); }
            ListVersion held;
            std::promise<Answer> promise;
        };
        ListVersion& held = held_[name];
        auto channel = std::make_shared<Channel>(held);
        auto answer = channel->promise.get_future();
        const double start = cpu_ms();
        if (!dispatch_command(app_, CommandCall{name, args, channel})) return {false, "no such command", 0};
        Answer out = answer.get();
        spent_[name].push_back(cpu_ms() - start);
        if (out.ok) held = out.version;
        return out;
    }

    // Each command's median processor time over its last `calls` calls.
    std::string medians(std::size_t calls) {
        std::string out;
        for (auto& [name, times] : spent_) {
            std::vector<double> last(times.end() - std::min(calls, times.size()), times.end());
            std::sort(last.begin(), last.end());
            char line[160];
            std::snprintf(line, sizeof line, "    %-24s %6.2f ms\n", name.c_str(), last[last.size() / 2]);
            out += line;
        }
        return out;
    }

private:
    App& app_;
    std::map<std::string, ListVersion> held_;
    std::map<std::string, std::vector<double>> spent_;
};

// What the page asks after a change: the lookup lists, and the due poller's lists (day windows ending at
// a local midnight, so the same all day).
std::vector<std::pair<std::string, std::string>> page_lists(std::int64_t now) {
    const std::int64_t day = 86'400;
    const std::string expenses = std::to_string((now / day + 4) * day), cheques = std::to_string((now / day + 8) * day);
    const std::string services = std::to_string((now / day + 8) * day);
    return {{"list_products", "{}"},
            {"list_accounts", "{}"},
            {"list_categories", "{}"},
            {"list_vehicles", "{}"},
            {"list_parties", "{}"},
            {"list_due_expenses", R"({"until":)" + expenses + "}"},
            {"list_due_cheques", R"({"until":)" + cheques + "}"},
            {"get_service_due_summary", R"({"until":)" + services + R"(,"first":12})"},
            {"list_service_dues", "{}"}};
}

std::int64_t one_integer(Connection& conn, const char* sql) {
    auto stmt = conn.prepare(sql);
    if (!stmt.step()) throw std::runtime_error(std::string("no row: ") + sql);
    return stmt.int64(0);
}

// The invoice form's save: a known vehicle and its owner, two stocked products, paid in cash.
std::string form_sale(Connection& conn, std::int64_t at) {
    const std::int64_t vehicle =
        one_integer(conn, "SELECT id FROM vehicles WHERE active=1 AND party_id IS NOT NULL ORDER BY id DESC LIMIT 1");
    const std::int64_t owner = one_integer(conn, ("SELECT party_id FROM vehicles WHERE id=" + std::to_string(vehicle)).c_str());
    const std::int64_t first = one_integer(conn, "SELECT id FROM products WHERE active=1 AND track_stock=1 ORDER BY id LIMIT 1");
    const std::int64_t second =
        one_integer(conn, "SELECT id FROM products WHERE active=1 AND track_stock=1 ORDER BY id LIMIT 1 OFFSET 1");
    const std::int64_t odometer =
        one_integer(conn, ("SELECT COALESCE(MAX(odometer), 0) + 1000 FROM invoices WHERE vehicle_id=" + std::to_string(vehicle)).c_str());
    std::ostringstream out;
    out << R"({"input":{"kind":"sale","partyId":)" << owner << R"(,"vehicleId":)" << vehicle << R"(,"odometer":)" << odometer
        << R"(,"at":)" << at << R"(,"discountAmount":0,"note":"","items":[)"
        << R"({"productId":)" << first << R"(,"title":"","quantity":1000,"unitPrice":150000,"nextOdometer":)" << odometer + 5000 << "},"
        << R"({"productId":)" << second << R"(,"title":"","quantity":2000,"unitPrice":50000}],)"
        << R"("payments":[{"accountId":1,"amount":250000}]}})";
    return out.str();
}

struct Figures {
    double median = 0, low = 0, high = 0, save = 0;
    std::string by_command;
};

Figures measure(double scale, int sales) {
    const char* cache = std::getenv("KILOMARK_BENCH_CACHE");
    const auto cached = cached_ten_year_shop(cache && *cache ? cache : "build/bench-cache", scale);
    std::string pattern = (std::filesystem::temp_directory_path() / "kilomark-sale-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path folder = pattern;
    std::filesystem::copy_file(cached, folder / kMainDatabaseFile);
    Figures figures;
    {
        QuietShell shell;
        App app(shell);
        app.publish_database(Database{folder, std::make_shared<std::atomic<bool>>(false)});
        PageCalls page(app);
        const auto lists = page_lists(shop_now());
        const auto ask_lists = [&] {
            for (const auto& [name, args] : lists) {
                if (const Answer answer = page.call(name, args); !answer.ok) throw std::runtime_error(name + ": " + answer.text);
            }
        };
        ask_lists();  // the page's first reading
        std::vector<double> per_sale, saves;
        for (int i = -2; i < sales; ++i) {  // two sales to settle first
            const std::string input = [&] {
                Connection conn = open_connection(folder / kMainDatabaseFile);
                return form_sale(conn, shop_now() - 600 + i);
            }();
            const double start = cpu_ms();
            if (const Answer saved = page.call("save_invoice", input); !saved.ok) throw std::runtime_error("save: " + saved.text);
            const double saved_at = cpu_ms();
            ask_lists();
            if (i < 0) continue;
            per_sale.push_back(cpu_ms() - start);
            saves.push_back(saved_at - start);
        }
        std::sort(per_sale.begin(), per_sale.end());
        std::sort(saves.begin(), saves.end());
        figures = {per_sale[per_sale.size() / 2], per_sale.front(), per_sale.back(), saves[saves.size() / 2],
                   page.medians(static_cast<std::size_t>(sales))};
    }
    std::filesystem::remove_all(folder);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    set_up_memory_as_the_program();
    const int sales = argc > 1 ? std::atoi(argv[1]) : 20;
    const char* scales_text = std::getenv("KILOMARK_BENCH_SCALES");
    std::istringstream scales(scales_text && *scales_text ? scales_text : "0.01 1");
    std::vector<std::pair<double, Figures>> rows;
    for (double scale; scales >> scale;) rows.emplace_back(scale, measure(scale, sales));
    std::printf("processor time per sale and the page's lists after it (%d sales, median [min-max]; the save alone)\n", sales);
    for (const auto& [scale, f] : rows) {
        std::printf("  scale %-5g %7.1f ms [%.1f-%.1f]; save %.1f ms\n", scale, f.median, f.low, f.high, f.save);
        if (std::getenv("KILOMARK_BENCH_BY_COMMAND")) std::printf("%s", f.by_command.c_str());
    }
    if (rows.size() >= 2) {
        std::printf("  largest / smallest: %.1f times (goal: within 3, and under 50 ms)\n", rows.back().second.median / rows.front().second.median);
    }
    return 0;
}
