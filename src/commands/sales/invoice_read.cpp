// Reading invoices as list rows and whole, cancelled ones like active ones. Nothing here writes.
#include <string>

#include "base/command_error.h"
#include "base/reply.h"
#include "commands/sales/sales_commands.h"
#include "records/json_text.h"
#include "records/row_queries.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// An invoice as a list row (alias i).
constexpr auto kInvoiceListRow = describe_row("InvoiceListRow", std::to_array<Column>({
    {"id", "i.id", ColumnKind::integer},
    {"kind", "i.kind", ColumnKind::text},
    {"number", "i.number", ColumnKind::integer},
    {"at", "i.at", ColumnKind::integer},
    {"partyId", "i.party_id", ColumnKind::integer_or_null},
    {"partyName", "(SELECT name FROM parties p WHERE p.id=i.party_id)", ColumnKind::text_or_null},
    {"itemsAmount", "i.items_amount", ColumnKind::integer},
    {"discountAmount", "i.discount_amount", ColumnKind::integer},
    {"totalAmount", "i.total_amount", ColumnKind::integer},
    {"paidAmount", "COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0)", ColumnKind::integer},
    {"status", "i.status", ColumnKind::text},
    {"note", "i.note", ColumnKind::text},
    {"itemCount", "(SELECT COUNT(*) FROM invoice_items x WHERE x.invoice_id=i.id)", ColumnKind::integer},
    {"summary",
     "COALESCE((SELECT group_concat(title, '، ') FROM"
     " (SELECT title FROM invoice_items x WHERE x.invoice_id=i.id ORDER BY x.id LIMIT 3)), '')",
     ColumnKind::text},
    {"searchText",
     "COALESCE((SELECT group_concat(title || ' ' || code, ' ') FROM invoice_items x WHERE x.invoice_id=i.id), '')"
     " || COALESCE((SELECT ' ' || v.plate || ' ' || v.plate_key || ' ' || v.model FROM vehicles v WHERE v.id=i.vehicle_id), '')",
     ColumnKind::text},
    {"vehicleId", "i.vehicle_id", ColumnKind::integer_or_null},
    {"vehiclePlate", "(SELECT v.plate FROM vehicles v WHERE v.id=i.vehicle_id)", ColumnKind::text_or_null},
    {"vehicleModel", "(SELECT v.model FROM vehicles v WHERE v.id=i.vehicle_id)", ColumnKind::text_or_null},
    {"odometer", "i.odometer", ColumnKind::integer_or_null},
}));
// One column list serves both the single-invoice and the period queries, so get_invoice and
// list_invoices give rows with the same keys.
const std::string kInvoiceListColumns = select_list(kInvoiceListRow);

const std::string kInvoiceById = "SELECT " + kInvoiceListColumns + " FROM invoices i WHERE i.id=?1";
// A NULL ?1 or ?2 turns off the kind or party filter. The period is half-open: with from=100 and
// to=200, an invoice at 100 is listed and one at 200 is not. Rows come newest first, with id
// breaking ties, and at most 2000 are returned.
const std::string kInvoicesOfPeriod =
    "SELECT " + kInvoiceListColumns +
    " FROM invoices i WHERE (?1 IS NULL OR i.kind=?1) AND (?2 IS NULL OR i.party_id=?2) AND i.at>=?3 AND i.at<?4"
    " ORDER BY i.at DESC, i.id DESC LIMIT 2000";
// Only the full invoice carries the party's phone and address, so they are read by a separate
// query rather than through the list row.
constexpr const char* kPartyContact = "SELECT phone, address FROM parties WHERE id=?1";
constexpr auto kInvoiceLine = describe_row("InvoiceLine", std::to_array<Column>({
    {"id", "id", ColumnKind::integer},
    {"productId", "product_id", ColumnKind::integer_or_null},
    {"code", "code", ColumnKind::text},
    {"title", "title", ColumnKind::text},
    {"unit", "unit", ColumnKind::text},
    {"quantity", "quantity", ColumnKind::integer},
    {"unitPrice", "unit_price", ColumnKind::integer},
    {"totalAmount", "total_amount", ColumnKind::integer},
    {"nextOdometer", "next_odometer", ColumnKind::integer_or_null},
    {"deduction", "deduction", ColumnKind::integer},
}));
// Lines come back in insertion order by id.
const std::string kInvoiceLines =
    "SELECT " + select_list(kInvoiceLine) + " FROM invoice_items WHERE invoice_id=?1 ORDER BY id";
constexpr auto kInvoicePayment = describe_row("InvoicePayment", std::to_array<Column>({
    {"id", "t.id", ColumnKind::integer},
    {"accountId", "t.account_id", ColumnKind::integer},
    {"accountName", "a.name", ColumnKind::text},
    {"amount", "t.amount", ColumnKind::integer},
}));
// An inner join, so a transaction is listed only when its account row exists, and it comes with
// that account's name.
const std::string kInvoicePayments = "SELECT " + select_list(kInvoicePayment) +
                                     " FROM transactions t JOIN accounts a ON a.id=t.account_id"
                                     " WHERE t.invoice_id=?1 ORDER BY t.id";

// The same failure text is used for every read step of get_invoice.
constexpr const char* kReadInvoiceFailed = "خواندن فاکتور ناموفق بود";

}  // namespace

// Builds the full invoice on one connection: first the list row, then the party contact, then the
// lines and payments. Each is added under its own key.
Reply get_invoice(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    auto invoice = with_db_error(kReadInvoiceFailed, [&]() -> std::optional<ordered_json> {
        auto stmt = conn.prepare(kInvoiceById);
        stmt.bind(1, id);
        // A missing row comes back as nullopt rather than an exception, so the not-found error is
        // raised outside the database-error wrapper.
        if (!stmt.step()) return std::nullopt;
        return json_row(stmt, kInvoiceListRow);
    });
    // Raised for an unknown id. A cancelled invoice is still found, because the query does not
    // filter on status.
    if (!invoice) throw CommandError("فاکتور پیدا نشد");
    const auto [phone, address] = with_db_error(kReadInvoiceFailed, [&] {
        std::pair<std::string, std::string> contact;
        // With no party, both the phone and the address stay empty strings.
        if ((*invoice)["partyId"].is_null()) return contact;
        auto stmt = conn.prepare(kPartyContact);
        stmt.bind(1, (*invoice)["partyId"].get<std::int64_t>());
        // If the party row is missing, the contact stays empty rather than failing.
        if (stmt.step()) contact = {text_column(stmt, 0), text_column(stmt, 1)};
        return contact;
    });
    (*invoice)["partyPhone"] = phone;
    (*invoice)["partyAddress"] = address;
    (*invoice)["items"] = json_rows(conn, kReadInvoiceFailed, kInvoiceLines, [](const Statement& s) { return json_row(s, kInvoiceLine); }, id);
    (*invoice)["payments"] = json_rows(conn, kReadInvoiceFailed, kInvoicePayments, [](const Statement& s) { return json_row(s, kInvoicePayment); }, id);
    return Reply::of(*invoice);
}

// Kind and party are optional, while from and to are required. The four values are bound in the
// order of ?1 to ?4 in the period query.
Reply list_invoices(const Args& args, App& app) {
    const auto kind = args.optional_text("kind");
    const auto party_id = args.optional_integer("partyId");
    const std::int64_t from = args.integer("from");
    const std::int64_t to = args.integer("to");
    Connection conn = open_active_connection(app.database());
    // Rows are written straight into JSON text as they are stepped, rather than being collected as
    // json objects first.
    JsonText out;
    with_db_error("خواندن فاکتورها ناموفق بود", [&] {
        auto stmt = conn.prepare(kInvoicesOfPeriod);
        stmt.bind_all(kind, party_id, from, to);
        out.begin_array();
        while (stmt.step()) write_row(out, stmt, kInvoiceListRow);
        out.end_array();
    });
    // The finished text is handed over as the reply body.
    return Reply::json_written(out.take());
}

}  // namespace kilomark
