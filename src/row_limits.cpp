/*
 * Lists, as one constant table, what each stored column may hold; row_check turns every entry into
 * SQL conditions and holds a file to them row by row. The small constructors fill ColumnLimit's
 * members in declaration order (table, column, storage, text limit, setting key, least, most,
 * bytes) and leave the rest at their defaults: no text limit, the full int64 range, zero bytes.
 * Order in the table matters: row_check starts a new query whenever the table name changes, and
 * within a table reports the first broken rule in entry order.
 */
#include "row_limits.h"

#include "ledger/input_checks.h"

namespace kilomark {

namespace {

namespace limit = text_limit;

// The range stays at int64's limits, so only the type rule applies: typeof must be 'integer'.
constexpr ColumnLimit integer(std::string_view table, std::string_view column) {
    return {table, column, Stored::integer};
}
// A NULL passes every rule; any other value must be an integer.
constexpr ColumnLimit optional_integer(std::string_view table, std::string_view column) {
    return {table, column, Stored::integer_or_null};
}
// nullptr and {} skip the text limit and setting key to reach least and most; integer_in(t, c, 1,
// 10) yields the rule BETWEEN 1 AND 10 after the type rule.
constexpr ColumnLimit integer_in(std::string_view table, std::string_view column, std::int64_t least, std::int64_t most) {
    return {table, column, Stored::integer, nullptr, {}, least, most};
}
// The ranges the writers' amount checks keep.
constexpr ColumnLimit positive_amount(std::string_view table, std::string_view column) {
    // Zero is refused: the range is 1 to max_amount, so invoice_items.quantity of 0 fails.
    return integer_in(table, column, 1, max_amount);
}
constexpr ColumnLimit nonnegative_amount(std::string_view table, std::string_view column) {
    // The same upper bound, with zero allowed.
    return integer_in(table, column, 0, max_amount);
}
constexpr ColumnLimit opening_balance(std::string_view table, std::string_view column) {
    // A symmetric range, so a balance may be negative down to -max_amount.
    return integer_in(table, column, -max_amount, max_amount);
}
// An odometer reading or a distance, in the range the writers' kilometre checks keep.
constexpr ColumnLimit kilometres(std::string_view table, std::string_view column) {
    // From 0 to max_kilometres; products.service_interval_km uses it, so a product's interval may
    // be zero but never negative.
    return integer_in(table, column, 0, max_kilometres);
}
constexpr ColumnLimit optional_kilometres(std::string_view table, std::string_view column) {
    // NULL passes; a value present must be an integer from 0 to max_kilometres, since the IS NULL
    // OR prefix covers the range rule as well as the type rule.
    return {table, column, Stored::integer_or_null, nullptr, {}, 0, max_kilometres};
}
// A text no writer limits: a kind the CHECKs hold, a key, a path or a message of the program's own.
constexpr ColumnLimit text(std::string_view table, std::string_view column) { return {table, column, Stored::text}; }
// Keeps the address of most, which must have static storage for this constant table; the length
// rule compares SQLite's character count of the text with most->most.
constexpr ColumnLimit text_within(std::string_view table, std::string_view column, const TextLimit& most) {
    return {table, column, Stored::text, &most};
}
// Table and column are fixed to tarvo_settings.value; key picks the one row this length rule
// applies to, and every other key passes it.
constexpr ColumnLimit setting_within(std::string_view key, const TextLimit& most) {
    return {"tarvo_settings", "value", Stored::text, &most, key};
}

// Each table's entries sit together, since row_check groups consecutive entries into one query.
// The two plain tarvo_settings entries give every value the type and UTF-8 rules; the
// setting_within entries after them add only length limits. The braced product_images entries
// build ColumnLimit directly: the image is a blob no longer than kLargestProductImage bytes, its
// 0, 0 range unused for a blob. invoice_items reuses the product limits for unit, code and service
// name, so a line's copy is held to the same length as the product's own.
constexpr ColumnLimit kRowLimits[] = {
    text("tarvo_settings", "key"),
    text("tarvo_settings", "value"),
    setting_within("tarvo_name", limit::shop_name),
    setting_within("shop_phone", limit::shop_phone),
    setting_within("shop_address", limit::shop_address),
    setting_within("invoice_note", limit::shop_invoice_note),
    setting_within("backup_destination", limit::backup_destination),

    integer("backup_history", "id"),
    text("backup_history", "destination"),
    integer("backup_history", "created_at"),
    integer("backup_history", "success"),
    text("backup_history", "message"),

    integer("schema_migrations", "version"),
    integer("schema_migrations", "applied_at"),

    integer("accounts", "id"),
    text_within("accounts", "name", limit::account_name),
    text("accounts", "kind"),
    opening_balance("accounts", "opening_balance"),
    text_within("accounts", "note", limit::account_note),
    integer("accounts", "active"),
    integer("accounts", "created_at"),

    integer("categories", "id"),
    text_within("categories", "name", limit::category_name),
    text("categories", "kind"),
    integer("categories", "active"),

    integer("parties", "id"),
    text_within("parties", "name", limit::party_name),
    text_within("parties", "phone", limit::party_phone),
    text_within("parties", "address", limit::party_address),
    text_within("parties", "note", limit::party_note),
    text("parties", "kind"),
    opening_balance("parties", "opening_balance"),
    integer("parties", "active"),
    integer("parties", "created_at"),

    integer("products", "id"),
    text_within("products", "name", limit::product_name),
    text_within("products", "unit", limit::product_unit),
    nonnegative_amount("products", "sale_price"),
    nonnegative_amount("products", "buy_price"),
    integer("products", "track_stock"),
    nonnegative_amount("products", "low_stock"),
    integer("products", "active"),
    integer("products", "created_at"),
    text_within("products", "code", limit::product_code),
    integer("products", "own_buy_price"),
    kilometres("products", "service_interval_km"),
    text_within("products", "service_name", limit::product_service_name),
    integer("products", "pack_volume"),
    optional_integer("products", "leftover_product_id"),

    {"product_images", "product_id", Stored::integer},
    {"product_images", "image", Stored::blob, nullptr, {}, 0, 0, kLargestProductImage},
    {"product_images", "version", Stored::integer},

    integer("invoices", "id"),
    text("invoices", "kind"),
    integer("invoices", "number"),
    optional_integer("invoices", "party_id"),
    integer("invoices", "at"),
    integer("invoices", "items_amount"),
    nonnegative_amount("invoices", "discount_amount"),
    integer("invoices", "total_amount"),
    text_within("invoices", "note", limit::invoice_note),
    text("invoices", "status"),
    integer("invoices", "created_at"),
    optional_integer("invoices", "cancelled_at"),
    optional_integer("invoices", "vehicle_id"),
    optional_kilometres("invoices", "odometer"),

    integer("invoice_items", "id"),
    integer("invoice_items", "invoice_id"),
    optional_integer("invoice_items", "product_id"),
    text_within("invoice_items", "title", limit::invoice_item_title),
    // A line keeps the unit, code and service name of its product as they were.
    text_within("invoice_items", "unit", limit::product_unit),
    positive_amount("invoice_items", "quantity"),
    nonnegative_amount("invoice_items", "unit_price"),
    integer("invoice_items", "unit_cost"),
    integer("invoice_items", "total_amount"),
    text_within("invoice_items", "code", limit::product_code),
    optional_integer("invoice_items", "previous_buy_price"),
    optional_kilometres("invoice_items", "next_odometer"),
    text_within("invoice_items", "service_name", limit::product_service_name),
    optional_integer("invoice_items", "reminder_closed_at"),
    integer("invoice_items", "pack_volume"),
    optional_integer("invoice_items", "used_volume"),
    optional_integer("invoice_items", "leftover_product_id"),
    nonnegative_amount("invoice_items", "deduction"),

    integer("stock_movements", "id"),
    integer("stock_movements", "product_id"),
    integer("stock_movements", "quantity"),
    text("stock_movements", "kind"),
    optional_integer("stock_movements", "invoice_id"),
    text_within("stock_movements", "note", limit::stock_count_note),
    integer("stock_movements", "at"),

    integer("cheques", "id"),
    text("cheques", "kind"),
    optional_integer("cheques", "party_id"),
    optional_integer("cheques", "category_id"),
    positive_amount("cheques", "amount"),
    integer("cheques", "due_at"),
    text_within("cheques", "number", limit::cheque_number),
    text_within("cheques", "bank", limit::cheque_bank),
    text_within("cheques", "note", limit::cheque_note),
    text("cheques", "status"),
    optional_integer("cheques", "settled_at"),
    integer("cheques", "created_at"),

    integer("transactions", "id"),
    text("transactions", "kind"),
    integer("transactions", "at"),
    positive_amount("transactions", "amount"),
    optional_integer("transactions", "account_id"),
    optional_integer("transactions", "to_account_id"),
    optional_integer("transactions", "category_id"),
    optional_integer("transactions", "party_id"),
    optional_integer("transactions", "invoice_id"),
    optional_integer("transactions", "cheque_id"),
    text_within("transactions", "title", limit::transaction_title),
    text_within("transactions", "note", limit::transaction_note),
    integer("transactions", "paid"),
    optional_integer("transactions", "series_id"),
    integer("transactions", "created_at"),

    integer("vehicles", "id"),
    optional_integer("vehicles", "party_id"),
    text_within("vehicles", "plate", limit::vehicle_plate),
    text("vehicles", "plate_key"),
    text_within("vehicles", "model", limit::vehicle_model),
    text_within("vehicles", "color", limit::vehicle_color),
    text_within("vehicles", "note", limit::vehicle_note),
    integer("vehicles", "active"),
    integer("vehicles", "created_at"),
    optional_integer("vehicles", "year"),

    integer("invoice_drafts", "vehicle_id"),
    optional_integer("invoice_drafts", "party_id"),
    text("invoice_drafts", "data"),
    integer("invoice_drafts", "item_count"),
    nonnegative_amount("invoice_drafts", "total_amount"),
    text("invoice_drafts", "summary"),
    integer("invoice_drafts", "updated_at"),
};

}  // namespace

// The span covers the whole constant array, whose size is deduced from its entries, and stays
// valid for the program's life.
std::span<const ColumnLimit> row_limits() { return kRowLimits; }

}  // namespace kilomark
