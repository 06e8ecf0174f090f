/*
 * Builds the extra limits every stored column is held to, as one constant table of ColumnLimit
 * rows and a second table of record labels, both fixed at compile time. Small helpers turn a
 * table, a column, a label and a kind of limit into one row: integer ranges all go through
 * in_range, texts through text_within or bytes_within. row_limits hands out the whole table, and
 * record_label looks a table's row name up in the second one. Both tables have static storage, so
 * the span and the views they return stay valid for the whole run.
 */
#include "ledger/row_limits.h"

#include <algorithm>

#include "ledger/input_checks.h"

namespace kilomark {

namespace {

namespace limit = text_limit;
using std::string_view;

// Every integer helper below ends here. It leaves `text` null and `most_bytes` zero, so a row is
// read as a range and not as a text limit.
constexpr ColumnLimit in_range(string_view table, string_view column, string_view label, std::int64_t least,
                               std::int64_t most) {
    return {table, column, label, least, most};
}
// A row's own id, or a reference to one.
constexpr ColumnLimit id(string_view table, string_view column, string_view label = "شماره") {
    // Ids start at 1, so 0 and negative values are refused. The default label is used for a row's
    // own id, and references pass their own label.
    return in_range(table, column, label, 1, kLargestId);
}
constexpr ColumnLimit date(string_view table, string_view column, string_view label) {
    // Both ends are inclusive, as with every range built by in_range.
    return in_range(table, column, label, kEarliestDate, kLatestDate);
}
constexpr ColumnLimit flag(string_view table, string_view column, string_view label) {
    return in_range(table, column, label, 0, 1);
}
// The ranges the writers' amount checks keep; quantities are amounts in thousandths.
constexpr ColumnLimit positive_amount(string_view table, string_view column, string_view label) {
    // Quantities use these same ranges, in thousandths: a quantity of 1.5 units is stored as 1500.
    return in_range(table, column, label, 1, max_amount);
}
constexpr ColumnLimit amount(string_view table, string_view column, string_view label) {
    return in_range(table, column, label, 0, max_amount);
}
constexpr ColumnLimit signed_amount(string_view table, string_view column, string_view label) {
    // The range is symmetric, so a negative opening balance or a stock correction is held to the
    // same size as a positive one.
    return in_range(table, column, label, -max_amount, max_amount);
}
// An odometer reading or a distance, in the range the writers' kilometre checks keep.
constexpr ColumnLimit kilometres(string_view table, string_view column, string_view label) {
    return in_range(table, column, label, 0, max_kilometres);
}
// Keeps a pointer to `most`, not a copy, so the TextLimit must have static storage. The
// `text_limit` constants and kDraftSummary here both do. The zero range marks the row as a text
// limit, and the label comes from the TextLimit.
constexpr ColumnLimit text_within(string_view table, string_view column, const TextLimit& most) {
    return {table, column, most.label, 0, 0, &most};
}
// A text of the program's own (a key, a path, a message, a kind the schema's CHECK holds), in bytes.
constexpr ColumnLimit bytes_within(string_view table, string_view column, string_view label, std::size_t most) {
    // No TextLimit is attached, so only the byte length is limited and no code point count is
    // checked.
    return {table, column, label, 0, 0, nullptr, most};
}
constexpr std::size_t kLongestKind = 16;
constexpr ColumnLimit kind(string_view table, string_view column, string_view label) {
    // A kind or status column is held to 16 bytes. The schema's CHECK gives the exact values
    // allowed.
    return bytes_within(table, column, label, kLongestKind);
}
// Paths and the program's messages about them: the longest path the system takes, with room for words.
constexpr std::size_t kLongestPathText = 16'384;

// Declared here so that text_within has a TextLimit of static storage to point at for the draft
// summary.
constexpr TextLimit kDraftSummary{"draft.summary", "خلاصه فاکتور باز", kLongestDraftSummary};

// Rows follow the schema, table by table. A table's columns stay together so each table can be
// checked in one pass.
constexpr ColumnLimit kRowLimits[] = {
    bytes_within("tarvo_settings", "key", "کلید تنظیم", 64),
    // Each key's own limit is in its description (setting_keys.h); this is the most any of them takes.
    bytes_within("tarvo_settings", "value", "مقدار تنظیم", kLongestPathText),

    id("backup_history", "id"),
    bytes_within("backup_history", "destination", "مسیر پشتیبان", kLongestPathText),
    date("backup_history", "created_at", "زمان پشتیبان"),
    flag("backup_history", "success", "نتیجه پشتیبان"),
    bytes_within("backup_history", "message", "پیام پشتیبان", kLongestPathText),

    in_range("schema_migrations", "version", "نسخه ساختار", 1, kLargestId),
    date("schema_migrations", "applied_at", "زمان به روز شدن ساختار"),

    id("accounts", "id"),
    text_within("accounts", "name", limit::account_name),
    kind("accounts", "kind", "نوع حساب"),
    signed_amount("accounts", "opening_balance", "موجودی اول دوره"),
    text_within("accounts", "note", limit::account_note),
    flag("accounts", "active", "فعال"),
    date("accounts", "created_at", "زمان ثبت"),

    id("categories", "id"),
    text_within("categories", "name", limit::category_name),
    kind("categories", "kind", "نوع دسته"),
    flag("categories", "active", "فعال"),

    id("parties", "id"),
    text_within("parties", "name", limit::party_name),
    text_within("parties", "phone", limit::party_phone),
    text_within("parties", "address", limit::party_address),
    text_within("parties", "note", limit::party_note),
    kind("parties", "kind", "نوع طرفحساب"),
    signed_amount("parties", "opening_balance", "مانده اول دوره"),
    flag("parties", "active", "فعال"),
    date("parties", "created_at", "زمان ثبت"),

    id("products", "id"),
    text_within("products", "name", limit::product_name),
    text_within("products", "unit", limit::product_unit),
    amount("products", "sale_price", "قیمت فروش"),
    amount("products", "buy_price", "قیمت خرید"),
    flag("products", "track_stock", "کنترل موجودی"),
    amount("products", "low_stock", "حد هشدار موجودی"),
    flag("products", "active", "فعال"),
    date("products", "created_at", "زمان ثبت"),
    text_within("products", "code", limit::product_code),
    amount("products", "own_buy_price", "قیمت خرید خود کالا"),
    kilometres("products", "service_interval_km", "هر چند کیلومتر یک بار"),
    text_within("products", "service_name", limit::product_service_name),
    amount("products", "pack_volume", "حجم بسته"),
    id("products", "leftover_product_id", "کالای باقیمانده"),

    id("product_images", "product_id", "کالا"),
    {"product_images", "image", "تصویر کالا", 0, 0, nullptr, kLargestProductImage},
    in_range("product_images", "version", "نسخه تصویر", 1, kLargestId),

    id("invoices", "id"),
    kind("invoices", "kind", "نوع فاکتور"),
    id("invoices", "number", "شماره فاکتور"),
    id("invoices", "party_id", "طرفحساب"),
    date("invoices", "at", "تاریخ فاکتور"),
    amount("invoices", "items_amount", "جمع اقلام"),
    amount("invoices", "discount_amount", "تخفیف"),
    amount("invoices", "total_amount", "مبلغ فاکتور"),
    text_within("invoices", "note", limit::invoice_note),
    kind("invoices", "status", "وضعیت فاکتور"),
    date("invoices", "created_at", "زمان ثبت"),
    date("invoices", "cancelled_at", "زمان ابطال"),
    id("invoices", "vehicle_id", "خودرو"),
    kilometres("invoices", "odometer", "کیلومتر فعلی"),

    id("invoice_items", "id"),
    id("invoice_items", "invoice_id", "فاکتور"),
    id("invoice_items", "product_id", "کالا"),
    text_within("invoice_items", "title", limit::invoice_item_title),
    // A line keeps the unit, code and service name of its product as they were.
    text_within("invoice_items", "unit", limit::product_unit),
    positive_amount("invoice_items", "quantity", "تعداد"),
    amount("invoice_items", "unit_price", "قیمت"),
    amount("invoice_items", "unit_cost", "بهای تمامشده"),
    amount("invoice_items", "total_amount", "مبلغ قلم"),
    text_within("invoice_items", "code", limit::product_code),
    amount("invoice_items", "previous_buy_price", "قیمت خرید قبلی"),
    in_range("invoice_items", "next_odometer", "کیلومتر بعدی", 0, max_next_kilometre),
    text_within("invoice_items", "service_name", limit::product_service_name),
    date("invoice_items", "reminder_closed_at", "زمان بستن یادآوری"),
    amount("invoice_items", "pack_volume", "حجم بسته"),
    amount("invoice_items", "used_volume", "حجم مصرفشده"),
    id("invoice_items", "leftover_product_id", "کالای باقیمانده"),
    amount("invoice_items", "deduction", "کسر"),

    id("stock_movements", "id"),
    id("stock_movements", "product_id", "کالا"),
    // A sale takes stock out, a count may move it either way.
    signed_amount("stock_movements", "quantity", "تعداد"),
    kind("stock_movements", "kind", "نوع گردش موجودی"),
    id("stock_movements", "invoice_id", "فاکتور"),
    text_within("stock_movements", "note", limit::stock_count_note),
    date("stock_movements", "at", "تاریخ"),

    id("cheques", "id"),
    kind("cheques", "kind", "نوع چک"),
    id("cheques", "party_id", "طرفحساب"),
    id("cheques", "category_id", "دسته"),
    positive_amount("cheques", "amount", "مبلغ چک"),
    date("cheques", "due_at", "تاریخ سررسید"),
    text_within("cheques", "number", limit::cheque_number),
    text_within("cheques", "bank", limit::cheque_bank),
    text_within("cheques", "note", limit::cheque_note),
    kind("cheques", "status", "وضعیت چک"),
    date("cheques", "settled_at", "زمان وصول"),
    date("cheques", "created_at", "زمان ثبت"),

    id("transactions", "id"),
    kind("transactions", "kind", "نوع تراکنش"),
    date("transactions", "at", "تاریخ"),
    positive_amount("transactions", "amount", "مبلغ"),
    id("transactions", "account_id", "حساب"),
    id("transactions", "to_account_id", "حساب مقصد"),
    id("transactions", "category_id", "دسته"),
    id("transactions", "party_id", "طرفحساب"),
    id("transactions", "invoice_id", "فاکتور"),
    id("transactions", "cheque_id", "چک"),
    text_within("transactions", "title", limit::transaction_title),
    text_within("transactions", "note", limit::transaction_note),
    flag("transactions", "paid", "پرداخت شده"),
    id("transactions", "series_id", "تکرار ماهانه"),
    date("transactions", "created_at", "زمان ثبت"),

    id("vehicles", "id"),
    id("vehicles", "party_id", "مالک"),
    text_within("vehicles", "plate", limit::vehicle_plate),
    // The plate as it is compared: its letters and digits, at most four bytes each.
    bytes_within("vehicles", "plate_key", "پلاک", 4 * limit::vehicle_plate.most),
    text_within("vehicles", "model", limit::vehicle_model),
    text_within("vehicles", "color", limit::vehicle_color),
    text_within("vehicles", "note", limit::vehicle_note),
    flag("vehicles", "active", "فعال"),
    date("vehicles", "created_at", "زمان ثبت"),
    in_range("vehicles", "year", "سال ساخت", kEarliestModelYear, kLatestModelYear),

    id("invoice_drafts", "vehicle_id", "خودرو"),
    id("invoice_drafts", "party_id", "طرفحساب"),
    bytes_within("invoice_drafts", "data", "اقلام فاکتور باز", kLargestDraftData),
    id("invoice_drafts", "item_count", "تعداد اقلام"),
    amount("invoice_drafts", "total_amount", "مبلغ فاکتور باز"),
    text_within("invoice_drafts", "summary", kDraftSummary),
    date("invoice_drafts", "updated_at", "زمان ذخیره"),
};

// One entry per table of kRowLimits. A table without an entry here is named by its own table name.
constexpr RecordLabel kRecordLabels[] = {
    {"tarvo_settings", "تنظیمات"},
    {"backup_history", "تاریخچه پشتیبان"},
    {"schema_migrations", "نسخه ساختار"},
    {"accounts", "حساب"},
    {"categories", "دسته"},
    {"parties", "طرفحساب"},
    {"products", "کالا"},
    {"product_images", "تصویر کالا"},
    {"invoices", "فاکتور"},
    {"invoice_items", "قلم فاکتور"},
    {"stock_movements", "گردش موجودی"},
    {"cheques", "چک"},
    {"transactions", "تراکنش"},
    {"vehicles", "خودرو"},
    {"invoice_drafts", "فاکتور باز"},
};

}  // namespace

// The span covers the static array, so it holds every row and stays valid for the program's
// lifetime.
std::span<const ColumnLimit> row_limits() { return kRowLimits; }

// Searches linearly and takes the first match. There are only fifteen tables, so this costs almost
// nothing.
std::string_view record_label(std::string_view table) {
    const auto* found = std::find_if(std::begin(kRecordLabels), std::end(kRecordLabels),
                                     [&](const RecordLabel& record) { return record.table == table; });
    // When no label is found the result is a view of the caller's `table`, so that string must
    // outlive the returned view.
    return found == std::end(kRecordLabels) ? table : found->label;
}

}  // namespace kilomark
