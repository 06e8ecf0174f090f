/*
 * Test helpers for the sales and workshop tests. SalesShop turns each command call into a gtest
 * expectation of success or refusal. It adds parties with direct SQL, adds products, vehicles and
 * invoices through the save commands, and reads numbers back with scalar queries. The free
 * functions build invoice and line JSON from fixed keys plus the caller's extras.
 */
#include "sales_fixture.h"

namespace kilomark::testing {

namespace {
// Only top-level keys are merged, and extra wins: sale(items, {{"at", 5}}) replaces the default
// time 1'700'000'000 with 5.
json merged(json base, const json& extra) {
    for (const auto& [key, value] : extra.items()) base[key] = value;
    return base;
}
}  // namespace

json SalesShop::ok(const std::string& name, const json& args) {
    const Outcome outcome = call(name, args);
    EXPECT_TRUE(outcome.ok) << name << " " << args.dump() << ": " << outcome.error;
    // A refused call, or a reply in bytes, gives a null json, so a caller's get<std::int64_t>() on
    // it throws nlohmann's type error.
    return outcome.ok && !outcome.is_bytes ? outcome.value() : json();
}

std::string SalesShop::refused(const std::string& name, const json& args) {
    const Outcome outcome = call(name, args);
    EXPECT_FALSE(outcome.ok) << name << " " << args.dump() << " answered " << outcome.json;
    return outcome.error;
}

std::string SalesShop::refused_text(const std::string& name, const std::string& args_text) {
    // The arguments go to call as written text rather than being built from a json value.
    const Outcome outcome = call(name, args_text);
    EXPECT_FALSE(outcome.ok) << name << " " << args_text << " answered " << outcome.json;
    return outcome.error;
}

std::int64_t SalesShop::add_party(const std::string& name, bool active) {
    auto conn = connect();
    // Phone and address come from the name, so "a" gives "a-phone" and "a-address".
    conn.run("INSERT INTO parties(name, phone, address, active, created_at) VALUES (?1, ?2, ?3, ?4, 0)", name,
             name + "-phone", name + "-address", active ? 1 : 0);
    // The rowid is read on the same connection that ran the insert.
    return conn.last_insert_rowid();
}

std::int64_t SalesShop::add_product(json fields) {
    // A default name is set only when the caller gave none.
    if (!fields.contains("name")) fields["name"] = "کالا";
    return ok("save_product", {{"input", fields}}).get<std::int64_t>();
}

std::int64_t SalesShop::add_vehicle(const std::string& plate, json fields) {
    // The plate argument replaces any plate already in fields.
    fields["plate"] = plate;
    return ok("save_vehicle", {{"input", fields}}).get<std::int64_t>();
}

std::int64_t SalesShop::stock_of(std::int64_t product_id) {
    // The signed quantities of all of the product's movements are summed, and COALESCE turns no
    // rows into 0.
    return count("SELECT COALESCE(SUM(quantity), 0) FROM stock_movements WHERE product_id=" + std::to_string(product_id));
}

std::string SalesShop::query(const std::string& sql) {
    auto conn = connect();
    // Each query opens its own connection.
    return scalar(conn, sql);
}

json sale(json items, json extra) { return merged({{"kind", "sale"}, {"at", 1'700'000'000}, {"items", items}}, extra); }

json purchase(json items, json extra) {
    return merged({{"kind", "purchase"}, {"at", 1'700'000'000}, {"items", items}}, extra);
}

json product_line(std::int64_t product_id, std::int64_t quantity, std::int64_t unit_price, json extra) {
    return merged({{"productId", product_id}, {"quantity", quantity}, {"unitPrice", unit_price}}, extra);
}

json hand_line(const std::string& title, std::int64_t quantity, std::int64_t unit_price, json extra) {
    return merged({{"title", title}, {"quantity", quantity}, {"unitPrice", unit_price}}, extra);
}

json paid(std::int64_t account_id, std::int64_t amount) { return {{"accountId", account_id}, {"amount", amount}}; }

}  // namespace kilomark::testing
