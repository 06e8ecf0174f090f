#pragma once
// A shop with a few rows for the sales and workshop tests. Parties and extra accounts are written with
// SQL; products, vehicles and invoices go through the commands as the interface sends them.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace kilomark::testing {

using nlohmann::json;

class SalesShop : public Shop {
public:
    using Shop::Shop;

    // A command that must succeed: its reply as JSON (fails the test otherwise).
    json ok(const std::string& name, const json& args);
    // A command that must fail: its error text (fails the test otherwise).
    std::string refused(const std::string& name, const json& args);
    // The same with the arguments as the page's own JSON text.
    std::string refused_text(const std::string& name, const std::string& args_text);

    std::int64_t add_party(const std::string& name, bool active = true);
    std::int64_t add_product(json fields);  // save_product with these keys
    std::int64_t add_vehicle(const std::string& plate, json fields = json::object());
    std::int64_t save_invoice(const json& input) { return ok("save_invoice", {{"input", input}}).get<std::int64_t>(); }
    std::int64_t stock_of(std::int64_t product_id);
    std::string query(const std::string& sql);
    std::int64_t count(const std::string& sql) { return std::stoll(query(sql)); }
};

// An invoice input with the given lines; other keys are added by the caller.
json sale(json items, json extra = json::object());
json purchase(json items, json extra = json::object());
json product_line(std::int64_t product_id, std::int64_t quantity, std::int64_t unit_price, json extra = json::object());
json hand_line(const std::string& title, std::int64_t quantity, std::int64_t unit_price, json extra = json::object());
json paid(std::int64_t account_id, std::int64_t amount);

inline constexpr std::int64_t kCash = 1;  // the starter accounts
inline constexpr std::int64_t kBank = 2;

}  // namespace kilomark::testing
