// Reading invoices as list rows and whole, cancelled ones like active ones. Nothing here writes.
#include <string>

#include "command_error.h"
#include "commands/sales/sales_commands.h"
#include "json_text.h"
#include "reply.h"
#include "row_queries.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// The 19 columns of an invoice list row, in key order.
constexpr const char* kInvoiceListColumns =
    "i.id, i.kind, i.number, i.at, i.party_id,"
    " (SELECT name FROM parties p WHERE p.id=i.party_id),"
    " i.items_amount, i.discount_amount, i.total_amount,"
    " COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0),"
    " i.status, i.note,"
    " (SELECT COUNT(*) FROM invoice_items x WHERE x.invoice_id=i.id),"
    " COALESCE((SELECT group_concat(title, '، ') FROM"
    " (SELECT title FROM invoice_items x WHERE x.invoice_id=i.id ORDER BY x.id LIMIT 3)), ''),"
    " COALESCE((SELECT group_concat(title || ' ' || code, ' ') FROM invoice_items x WHERE x.invoice_id=i.id), '')"
    " || COALESCE((SELECT ' ' || v.plate || ' ' || v.plate_key || ' ' || v.model FROM vehicles v WHERE v.id=i.vehicle_id), ''),"
    " i.vehicle_id,"
    " (SELECT v.plate FROM vehicles v WHERE v.id=i.vehicle_id),"
    " (SELECT v.model FROM vehicles v WHERE v.id=i.vehicle_id),"
    " i.odometer";

const std::string kInvoiceById = std::string("SELECT ") + kInvoiceListColumns + " FROM invoices i WHERE i.id=?1";
const std::string kInvoicesOfPeriod =
    std::string("SELECT ") + kInvoiceListColumns +
    " FROM invoices i WHERE (?1 IS NULL OR i.kind=?1) AND (?2 IS NULL OR i.party_id=?2) AND i.at>=?3 AND i.at<?4"
    " ORDER BY i.at DESC, i.id DESC LIMIT 2000";
constexpr const char* kPartyContact = "SELECT phone, address FROM parties WHERE id=?1";
constexpr const char* kInvoiceLines =
    "SELECT id, product_id, title, unit, quantity, unit_price, total_amount, code, next_odometer, deduction"
    " FROM invoice_items WHERE invoice_id=?1 ORDER BY id";
constexpr const char* kInvoicePayments =
    "SELECT t.id, t.account_id, a.name, t.amount FROM transactions t JOIN accounts a ON a.id=t.account_id"
    " WHERE t.invoice_id=?1 ORDER BY t.id";

constexpr const char* kReadInvoiceFailed = "خواندن فاکتور ناموفق بود";

// The keys of an invoice list row, one per column, and how each column is read.
enum class Read { integer, text, optional_integer, optional_text };
struct RowKey {
    const char* key;
    Read read;
};
constexpr RowKey kInvoiceRowKeys[] = {
    {"id", Read::integer},
    {"kind", Read::text},
    {"number", Read::integer},
    {"at", Read::integer},
    {"partyId", Read::optional_integer},
    {"partyName", Read::optional_text},
    {"itemsAmount", Read::integer},
    {"discountAmount", Read::integer},
    {"totalAmount", Read::integer},
    {"paidAmount", Read::integer},
    {"status", Read::text},
    {"note", Read::text},
    {"itemCount", Read::integer},
    {"summary", Read::text},
    {"searchText", Read::text},
    {"vehicleId", Read::optional_integer},
    {"vehiclePlate", Read::optional_text},
    {"vehicleModel", Read::optional_text},
    {"odometer", Read::optional_integer},
};

ordered_json read_invoice_row(const Statement& s) {
    ordered_json row = ordered_json::object();
    int column = 0;
    for (const RowKey& k : kInvoiceRowKeys) {
        switch (k.read) {
            case Read::integer: row[k.key] = integer_column(s, column); break;
            case Read::text: row[k.key] = text_column(s, column); break;
            case Read::optional_integer: row[k.key] = nullable(optional_integer_column(s, column)); break;
            case Read::optional_text: row[k.key] = nullable(optional_text_column(s, column)); break;
        }
        ++column;
    }
    return row;
}

// The same row written straight into the reply's text.
void write_invoice_row(JsonText& out, const Statement& s) {
    out.begin_object();
    int column = 0;
    for (const RowKey& k : kInvoiceRowKeys) {
        out.key(k.key);
        switch (k.read) {
            case Read::integer: out.value(integer_column(s, column)); break;
            case Read::text: out.value(text_column_view(s, column)); break;
            case Read::optional_integer: out.value(optional_integer_column(s, column)); break;
            case Read::optional_text: out.value(optional_text_column_view(s, column)); break;
        }
        ++column;
    }
    out.end_object();
}

ordered_json read_invoice_line_row(const Statement& s) {
    return ordered_json{
        {"id", integer_column(s, 0)},
        {"productId", nullable(optional_integer_column(s, 1))},
        {"code", text_column(s, 7)},
        {"title", text_column(s, 2)},
        {"unit", text_column(s, 3)},
        {"quantity", integer_column(s, 4)},
        {"unitPrice", integer_column(s, 5)},
        {"totalAmount", integer_column(s, 6)},
        {"nextOdometer", nullable(optional_integer_column(s, 8))},
        {"deduction", integer_column(s, 9)},
    };
}

ordered_json read_invoice_payment_row(const Statement& s) {
    return ordered_json{
        {"id", integer_column(s, 0)},
        {"accountId", integer_column(s, 1)},
        {"accountName", text_column(s, 2)},
        {"amount", integer_column(s, 3)},
    };
}

}  // namespace

Reply get_invoice(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    auto invoice = with_db_error(kReadInvoiceFailed, [&]() -> std::optional<ordered_json> {
        auto stmt = conn.prepare(kInvoiceById);
        stmt.bind(1, id);
        if (!stmt.step()) return std::nullopt;
        return read_invoice_row(stmt);
    });
    if (!invoice) throw CommandError("فاکتور پیدا نشد");
    const auto [phone, address] = with_db_error(kReadInvoiceFailed, [&] {
        std::pair<std::string, std::string> contact;
        if ((*invoice)["partyId"].is_null()) return contact;
        auto stmt = conn.prepare(kPartyContact);
        stmt.bind(1, (*invoice)["partyId"].get<std::int64_t>());
        if (stmt.step()) contact = {text_column(stmt, 0), text_column(stmt, 1)};
        return contact;
    });
    (*invoice)["partyPhone"] = phone;
    (*invoice)["partyAddress"] = address;
    (*invoice)["items"] = json_rows(conn, kReadInvoiceFailed, kInvoiceLines, read_invoice_line_row, id);
    (*invoice)["payments"] = json_rows(conn, kReadInvoiceFailed, kInvoicePayments, read_invoice_payment_row, id);
    return Reply::of(*invoice);
}

Reply list_invoices(const Args& args, App& app) {
    const auto kind = args.optional_text("kind");
    const auto party_id = args.optional_integer("partyId");
    const std::int64_t from = args.integer("from");
    const std::int64_t to = args.integer("to");
    Connection conn = open_active_connection(app.database());
    JsonText out;
    with_db_error("خواندن فاکتورها ناموفق بود", [&] {
        auto stmt = conn.prepare(kInvoicesOfPeriod);
        stmt.bind_all(kind, party_id, from, to);
        out.begin_array();
        while (stmt.step()) write_invoice_row(out, stmt);
        out.end_array();
    });
    return Reply::json_written(out.take());
}

}  // namespace kilomark
