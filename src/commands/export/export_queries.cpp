/*
 * Builds the eight export lists. It first reads party balances and invoice paid amounts with one
 * scan each, so those columns can be looked up by id instead of running a sub-query for every row.
 * read_export_sums gathers both. export_lists uses the lookup column when its sums were read, and
 * the SQL expression when they were not. Each list is built by row_list from columns, each holding
 * a name, an SQL expression and a kind, plus a FROM and ORDER tail.
 */
#include "commands/export/export_queries.h"

#include "commands/books/party_balances.h"
#include "ledger/ledger_sums.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kPartyOpenings = "SELECT p.id, p.opening_balance FROM parties p";

// Only money rows tied to an invoice, which are the rows the invoice sub-query would sum.
constexpr const char* kInvoicePayments =
    "SELECT t.invoice_id, t.amount FROM transactions t WHERE t.invoice_id IS NOT NULL";

// Every party's balance as party_balance_sql answers it; nullopt where only the expression itself answers
// as the definition does (a value that is not an integer, a sum that leaves 64 bits).
std::optional<SumsById> summed_balances(Connection& conn) {
    // If the shared party sums cannot be read, the whole map is given up and the balance column
    // falls back to party_balance_sql.
    const auto sums = books::summed_party_sums(conn);
    if (!sums) return std::nullopt;
    SumsById balances;
    auto stmt = conn.prepare(kPartyOpenings);
    while (stmt.step()) {
        const auto party_id = integer_column_or_none(stmt, 0);
        const auto opening = integer_column_or_none(stmt, 1);
        // One NULL or non-integer id or opening balance gives up the map for every party, not just
        // that one.
        if (!party_id || !opening) return std::nullopt;
        const auto balance = books::summed_balance(*opening, *sums, *party_id);
        if (!balance) return std::nullopt;
        // The loop covers every party, so a party without money rows still gets an entry worked
        // out from its opening balance.
        balances[*party_id] = *balance;
    }
    return balances;
}

// Every invoice's paid amount as the invoice query's sub-query sums it; nullopt as above.
std::optional<SumsById> summed_payments(Connection& conn) {
    SumsById paid;
    auto stmt = conn.prepare(kInvoicePayments);
    while (stmt.step()) {
        const auto amount = integer_column_or_none(stmt, 1);
        // A NULL amount is skipped, just as SUM skips it. Any other non-integer amount gives up
        // the whole map below.
        if (!amount && null_column(stmt, 1)) continue;  // SUM skips NULLs
        const auto invoice_id = integer_column_or_none(stmt, 0);
        if (!invoice_id || !amount) return std::nullopt;
        // operator[] starts a new invoice's sum at zero.
        std::int64_t& sum = paid[*invoice_id];
        // If two payments together pass the 64-bit range, the map is given up so that the SQL SUM
        // decides, rather than a wrapped total being shown.
        if (__builtin_add_overflow(sum, *amount, &sum)) return std::nullopt;
    }
    return paid;
}

}  // namespace

// DatabaseRecords calls this after its read snapshot has begun, so the sums describe the same rows
// as the lists.
ExportSums read_export_sums(Connection& conn) { return {summed_balances(conn), summed_payments(conn)}; }

// DatabaseRecords indexes the returned vector by the ExportList value, so the order of the lists
// below must match that enumeration.
std::vector<RowList> export_lists(const ExportSums& sums) {
    // The columns keep these pointers into `sums`, so the sums must outlive the lists. In
    // DatabaseRecords, sums_ is declared before lists_ for this reason.
    const SumsById* balances = sums.party_balances ? &*sums.party_balances : nullptr;
    const SumsById* paid = sums.invoice_payments ? &*sums.invoice_payments : nullptr;
    using enum ColumnKind;
    // Where the sums were read from one scan, the party's and the invoice's id stand where their balance
    // and paid amount are, and the reply carries the sum of that id.
    const Column balance = balances ? Column{"balance", "p.id", integer, balances}
                                    : Column{"balance", party_balance_sql, integer};
    // Without the lookup, COALESCE turns an invoice with no payments from NULL into 0.
    const Column paid_amount =
        paid ? Column{"paidAmount", "i.id", integer, paid}
             : Column{"paidAmount", "COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0)", integer};
    // invoiceLines and stock use inner joins, so items without an invoice, or movements without a
    // product, are left out. Because count() counts the same query, the counts still match the
    // rows written. Every other reference is a LEFT JOIN read as text_or_null or integer_or_null,
    // so a missing party or account becomes null instead of dropping the row.
    return {
        // Active before inactive; cash before bank.
        row_list("accounts",
                 {{"name", "a.name", text},
                  {"kind", "a.kind", text},
                  {"openingBalance", "a.opening_balance", integer},
                  {"balance", account_balance_sql, integer},
                  {"note", "a.note", text},
                  {"active", "a.active", flag}},
                 "FROM accounts a ORDER BY a.active DESC, a.kind='bank', a.id"),
        row_list("parties",
                 {{"name", "p.name", text},
                  {"kind", "p.kind", text},
                  {"phone", "p.phone", text},
                  {"address", "p.address", text},
                  {"openingBalance", "p.opening_balance", integer},
                  balance,
                  {"note", "p.note", text},
                  {"active", "p.active", flag}},
                 "FROM parties p ORDER BY p.active DESC, p.name, p.id"),
        row_list("products",
                 {{"code", "pr.code", text},
                  {"name", "pr.name", text},
                  {"unit", "pr.unit", text},
                  {"salePrice", "pr.sale_price", integer},
                  {"buyPrice", "pr.buy_price", integer},
                  {"trackStock", "pr.track_stock", flag},
                  {"stock", product_stock_sql, integer},
                  {"lowStock", "pr.low_stock", integer},
                  {"active", "pr.active", flag}},
                 "FROM products pr ORDER BY pr.active DESC, pr.name, pr.id"),
        row_list("invoices",
                 {{"kind", "i.kind", text},
                  {"number", "i.number", integer},
                  {"at", "i.at", integer},
                  {"party", "p.name", text_or_null},
                  {"itemsAmount", "i.items_amount", integer},
                  {"discountAmount", "i.discount_amount", integer},
                  {"totalAmount", "i.total_amount", integer},
                  paid_amount,
                  {"status", "i.status", text},
                  {"cancelledAt", "i.cancelled_at", integer_or_null},
                  {"note", "i.note", text}},
                 "FROM invoices i LEFT JOIN parties p ON p.id=i.party_id ORDER BY i.at, i.id"),
        row_list("invoiceLines",
                 {{"kind", "i.kind", text},
                  {"number", "i.number", integer},
                  {"at", "i.at", integer},
                  {"status", "i.status", text},
                  {"party", "p.name", text_or_null},
                  {"code", "x.code", text},
                  {"title", "x.title", text},
                  {"quantity", "x.quantity", integer},
                  {"unit", "x.unit", text},
                  {"unitPrice", "x.unit_price", integer},
                  {"totalAmount", "x.total_amount", integer},
                  {"unitCost", "x.unit_cost", integer}},
                 "FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id LEFT JOIN parties p ON p.id=i.party_id\n"
                 "         ORDER BY i.at, i.id, x.id"),
        row_list("money",
                 {{"kind", "t.kind", text},
                  {"at", "t.at", integer},
                  {"amount", "t.amount", integer},
                  {"paid", "t.paid", flag},
                  {"title", "t.title", text},
                  {"category", "c.name", text_or_null},
                  {"account", "a.name", text_or_null},
                  {"toAccount", "b.name", text_or_null},
                  {"party", "p.name", text_or_null},
                  {"invoiceKind", "i.kind", text_or_null},
                  {"invoiceNumber", "i.number", integer_or_null},
                  {"chequeNumber", "q.number", text_or_null},
                  {"note", "t.note", text}},
                 "FROM transactions t\n"
                 "         LEFT JOIN categories c ON c.id=t.category_id\n"
                 "         LEFT JOIN accounts a ON a.id=t.account_id\n"
                 "         LEFT JOIN accounts b ON b.id=t.to_account_id\n"
                 "         LEFT JOIN parties p ON p.id=t.party_id\n"
                 "         LEFT JOIN invoices i ON i.id=t.invoice_id\n"
                 "         LEFT JOIN cheques q ON q.id=t.cheque_id\n"
                 "         ORDER BY t.at, t.id"),
        row_list("cheques",
                 {{"kind", "q.kind", text},
                  {"number", "q.number", text},
                  {"bank", "q.bank", text},
                  {"party", "p.name", text_or_null},
                  {"category", "c.name", text_or_null},
                  {"amount", "q.amount", integer},
                  {"dueAt", "q.due_at", integer},
                  {"status", "q.status", text},
                  {"settledAt", "q.settled_at", integer_or_null},
                  // The account of the money row written when the cheque was cleared.
                  {"account", "(SELECT a.name FROM transactions t JOIN accounts a ON a.id=t.account_id WHERE t.cheque_id=q.id)",
                   text_or_null},
                  {"note", "q.note", text}},
                 "FROM cheques q LEFT JOIN parties p ON p.id=q.party_id LEFT JOIN categories c ON c.id=q.category_id\n"
                 "         ORDER BY q.due_at, q.id"),
        row_list("stock",
                 {{"at", "m.at", integer},
                  {"code", "pr.code", text},
                  {"product", "pr.name", text},
                  {"unit", "pr.unit", text},
                  {"kind", "m.kind", text},
                  {"quantity", "m.quantity", integer},
                  {"invoiceNumber", "i.number", integer_or_null},
                  {"note", "m.note", text}},
                 "FROM stock_movements m JOIN products pr ON pr.id=m.product_id LEFT JOIN invoices i ON i.id=m.invoice_id\n"
                 "         ORDER BY m.at, m.id"),
    };
}

}  // namespace kilomark
