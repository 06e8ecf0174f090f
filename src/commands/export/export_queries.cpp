#include "commands/export/export_queries.h"

#include "commands/books/party_balances.h"
#include "ledger/ledger_sums.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// Active before inactive; cash before bank.
const std::string kAccounts = std::string("SELECT a.name, a.kind, a.opening_balance, ") + account_balance_sql +
                              ", a.note, a.active\n"
                              "             FROM accounts a ORDER BY a.active DESC, a.kind='bank', a.id";

const std::string kParties = std::string("SELECT p.name, p.kind, p.phone, p.address, p.opening_balance, ") +
                             party_balance_sql +
                             ", p.note, p.active\n"
                             "             FROM parties p ORDER BY p.active DESC, p.name, p.id";
// The same with the party's id where its balance stands; the balances are summed from scans.
constexpr const char* kPartiesWithIds =
    "SELECT p.name, p.kind, p.phone, p.address, p.opening_balance, p.id, p.note, p.active\n"
    "             FROM parties p ORDER BY p.active DESC, p.name, p.id";
constexpr const char* kPartyOpenings = "SELECT p.id, p.opening_balance FROM parties p";

const std::string kProducts =
    std::string("SELECT pr.code, pr.name, pr.unit, pr.sale_price, pr.buy_price, pr.track_stock, ") +
    product_stock_sql +
    ",\n"
    "               pr.low_stock, pr.active\n"
    "             FROM products pr ORDER BY pr.active DESC, pr.name, pr.id";

constexpr const char* kInvoices =
    "SELECT i.kind, i.number, i.at, p.name, i.items_amount, i.discount_amount, i.total_amount,\n"
    "           COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0),\n"
    "           i.status, i.cancelled_at, i.note\n"
    "         FROM invoices i LEFT JOIN parties p ON p.id=i.party_id ORDER BY i.at, i.id";

// The same with the invoice's id where its paid amount stands; the amounts are summed from one scan.
constexpr const char* kInvoicesWithIds =
    "SELECT i.kind, i.number, i.at, p.name, i.items_amount, i.discount_amount, i.total_amount,\n"
    "           i.id,\n"
    "           i.status, i.cancelled_at, i.note\n"
    "         FROM invoices i LEFT JOIN parties p ON p.id=i.party_id ORDER BY i.at, i.id";
constexpr const char* kInvoicePayments =
    "SELECT t.invoice_id, t.amount FROM transactions t WHERE t.invoice_id IS NOT NULL";

constexpr const char* kInvoiceLines =
    "SELECT i.kind, i.number, i.at, i.status, p.name, x.code, x.title, x.quantity, x.unit, x.unit_price,\n"
    "           x.total_amount, x.unit_cost\n"
    "         FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id LEFT JOIN parties p ON p.id=i.party_id\n"
    "         ORDER BY i.at, i.id, x.id";

constexpr const char* kMoney =
    "SELECT t.kind, t.at, t.amount, t.paid, t.title, c.name, a.name, b.name, p.name, i.kind, i.number, q.number, t.note\n"
    "         FROM transactions t\n"
    "         LEFT JOIN categories c ON c.id=t.category_id\n"
    "         LEFT JOIN accounts a ON a.id=t.account_id\n"
    "         LEFT JOIN accounts b ON b.id=t.to_account_id\n"
    "         LEFT JOIN parties p ON p.id=t.party_id\n"
    "         LEFT JOIN invoices i ON i.id=t.invoice_id\n"
    "         LEFT JOIN cheques q ON q.id=t.cheque_id\n"
    "         ORDER BY t.at, t.id";

// The account is that of the money row written when the cheque was cleared.
constexpr const char* kCheques =
    "SELECT q.kind, q.number, q.bank, p.name, c.name, q.amount, q.due_at, q.status, q.settled_at,\n"
    "           (SELECT a.name FROM transactions t JOIN accounts a ON a.id=t.account_id WHERE t.cheque_id=q.id), q.note\n"
    "         FROM cheques q LEFT JOIN parties p ON p.id=q.party_id LEFT JOIN categories c ON c.id=q.category_id\n"
    "         ORDER BY q.due_at, q.id";

constexpr const char* kStock =
    "SELECT m.at, pr.code, pr.name, pr.unit, m.kind, m.quantity, i.number, m.note\n"
    "         FROM stock_movements m JOIN products pr ON pr.id=m.product_id LEFT JOIN invoices i ON i.id=m.invoice_id\n"
    "         ORDER BY m.at, m.id";

// Every party's balance as party_balance_sql answers it; nullopt where only the expression itself answers
// as the definition does (a value that is not an integer, a sum that leaves 64 bits).
std::optional<SumsById> summed_balances(Connection& conn) {
    const auto sums = books::summed_party_sums(conn);
    if (!sums) return std::nullopt;
    SumsById balances;
    auto stmt = conn.prepare(kPartyOpenings);
    while (stmt.step()) {
        const auto party_id = integer_column_or_none(stmt, 0);
        const auto opening = integer_column_or_none(stmt, 1);
        if (!party_id || !opening) return std::nullopt;
        const auto balance = books::summed_balance(*opening, *sums, *party_id);
        if (!balance) return std::nullopt;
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
        if (!amount && null_column(stmt, 1)) continue;  // SUM skips NULLs
        const auto invoice_id = integer_column_or_none(stmt, 0);
        if (!invoice_id || !amount) return std::nullopt;
        std::int64_t& sum = paid[*invoice_id];
        if (__builtin_add_overflow(sum, *amount, &sum)) return std::nullopt;
    }
    return paid;
}

}  // namespace

ExportSums read_export_sums(Connection& conn) { return {summed_balances(conn), summed_payments(conn)}; }

std::vector<RowList> export_lists(const ExportSums& sums) {
    const SumsById* balances = sums.party_balances ? &*sums.party_balances : nullptr;
    const SumsById* paid = sums.invoice_payments ? &*sums.invoice_payments : nullptr;
    using enum Cell;
    return {
        {"accounts", kAccounts,
         {{"name", text}, {"kind", text}, {"openingBalance", integer}, {"balance", integer}, {"note", text},
          {"active", flag}}},
        {"parties", balances ? kPartiesWithIds : kParties,
         {{"name", text}, {"kind", text}, {"phone", text}, {"address", text}, {"openingBalance", integer},
          {"balance", integer, balances}, {"note", text}, {"active", flag}}},
        {"products", kProducts,
         {{"code", text}, {"name", text}, {"unit", text}, {"salePrice", integer}, {"buyPrice", integer},
          {"trackStock", flag}, {"stock", integer}, {"lowStock", integer}, {"active", flag}}},
        {"invoices", paid ? kInvoicesWithIds : kInvoices,
         {{"kind", text}, {"number", integer}, {"at", integer}, {"party", text_or_null}, {"itemsAmount", integer},
          {"discountAmount", integer}, {"totalAmount", integer}, {"paidAmount", integer, paid}, {"status", text},
          {"cancelledAt", integer_or_null}, {"note", text}}},
        {"invoiceLines", kInvoiceLines,
         {{"kind", text}, {"number", integer}, {"at", integer}, {"status", text}, {"party", text_or_null},
          {"code", text}, {"title", text}, {"quantity", integer}, {"unit", text}, {"unitPrice", integer},
          {"totalAmount", integer}, {"unitCost", integer}}},
        {"money", kMoney,
         {{"kind", text}, {"at", integer}, {"amount", integer}, {"paid", flag}, {"title", text},
          {"category", text_or_null}, {"account", text_or_null}, {"toAccount", text_or_null},
          {"party", text_or_null}, {"invoiceKind", text_or_null}, {"invoiceNumber", integer_or_null},
          {"chequeNumber", text_or_null}, {"note", text}}},
        {"cheques", kCheques,
         {{"kind", text}, {"number", text}, {"bank", text}, {"party", text_or_null}, {"category", text_or_null},
          {"amount", integer}, {"dueAt", integer}, {"status", text}, {"settledAt", integer_or_null},
          {"account", text_or_null}, {"note", text}}},
        {"stock", kStock,
         {{"at", integer}, {"code", text}, {"product", text}, {"unit", text}, {"kind", text},
          {"quantity", integer}, {"invoiceNumber", integer_or_null}, {"note", text}}},
    };
}

}  // namespace kilomark
