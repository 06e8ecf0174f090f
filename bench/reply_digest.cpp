// Prints the size and a digest of every benchmarked command's reply on the ten-year shop, one line each,
// so that a change meant only to make a command faster can be shown to leave its replies byte for byte
// as they were: run it before and after and compare the two outputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_shop.h"

namespace {

using kilomark::bench::kBusyPartyId;
using kilomark::bench::shop_now;

// FNV-1a, 64 bits: enough to tell two replies apart.
std::uint64_t digest(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string span(std::int64_t from, std::int64_t to) {
    return "{\"from\":" + std::to_string(from) + ",\"to\":" + std::to_string(to) + "}";
}

}  // namespace

int main() {
    auto& shop = kilomark::bench::BenchShop::instance();
    constexpr std::int64_t kDay = 86'400;
    struct Call {
        std::string name, args;
    };
    std::vector<Call> calls = {
        {"list_service_dues", "{}"},
        {"list_vehicles", "{}"},
        {"list_parties", "{}"},
        {"list_products", "{}"},
        {"list_invoices", span(shop_now() - 60 * kDay, shop_now() - 30 * kDay)},
        {"list_invoices", span(0, shop_now())},
        {"get_report_rows", span(shop_now() - 60 * kDay, shop_now() - 30 * kDay)},
        {"get_report_rows", span(0, shop_now())},
        {"list_transactions", span(shop_now() - 60 * kDay, shop_now() - 30 * kDay)},
        {"list_transactions", span(0, shop_now())},
        {"get_party_statement", "{\"partyId\":" + std::to_string(kBusyPartyId) + "}"},
        {"get_party_statement", "{\"partyId\":2}"},
        {"list_accounts", "{}"},
        {"list_categories", "{}"},
        {"list_cheques", "{}"},
        {"list_due_cheques", "{\"until\":" + std::to_string(shop_now() + 90 * kDay) + "}"},
        {"export_records", "{}"},
    };
    for (int id = 1; id <= 40; ++id) calls.push_back({"get_vehicle_file", "{\"id\":" + std::to_string(id) + "}"});
    // Appended after the calls above, so that their dump files keep their numbers.
    calls.push_back({"list_invoice_drafts", "{}"});
    calls.push_back({"get_invoice_draft", "{\"vehicleId\":1}"});
    calls.push_back({"list_backup_history", "{}"});
    for (int id = 1; id <= 20; ++id) calls.push_back({"list_stock_movements", "{\"productId\":" + std::to_string(id) + "}"});
    calls.push_back({"get_service_due_summary", "{\"until\":" + std::to_string(shop_now() + 8 * kDay) + ",\"first\":4}"});
    calls.push_back({"list_due_expenses", "{\"until\":" + std::to_string(shop_now() + 2 * kDay) + "}"});
    calls.push_back({"get_vehicle_counts", "{\"since\":" + std::to_string(shop_now() - kDay) + "}"});
    int failures = 0;
    for (const Call& call : calls) {
        const auto result = shop.call_for_text(call.name, call.args);
        if (!result.ok) ++failures;
        if (const char* folder = std::getenv("KILOMARK_REPLY_DUMP")) {
            std::ofstream(std::string(folder) + "/" + std::to_string(&call - calls.data()) + "-" + call.name + ".json")
                << result.text;
        }
        std::printf("%s %s %s %zu %016llx\n", call.name.c_str(), call.args.c_str(), result.ok ? "ok" : "error",
                    result.text.size(), static_cast<unsigned long long>(digest(result.text)));
    }
    return failures == 0 ? 0 : 1;
}
