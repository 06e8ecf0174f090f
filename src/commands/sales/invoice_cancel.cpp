/*
 * Cancels an invoice inside one write transaction. It reads the invoice, refuses one that is not
 * active, and passes the payment accounts and the party to check_row_refs_active. For a purchase
 * it then refuses when any product's stock is below what the invoice brought in, and it notes
 * which products still carry this invoice's cost as their buy price. Only after that are the stock
 * movements and payment rows deleted and the invoice marked cancelled. The noted products then
 * take the cost of their new latest active purchase, or their own buy price. A throw at any step
 * leaves before commit.
 */
#include "commands/sales/invoice_cancel.h"

#include <string>
#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "commands/sales/buy_prices.h"
#include "commands/sales/sales_commands.h"
#include "ledger/input_checks.h"
#include "ledger/ledger_sums.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kCancelDbError = "ابطال فاکتور ناموفق بود";

constexpr const char* kReadInvoice = "SELECT kind, status, party_id FROM invoices WHERE id=?1";
constexpr const char* kPaymentAccounts = "SELECT account_id FROM transactions WHERE invoice_id=?1";
// Movements are summed per product because one invoice may move a product on several lines; the
// third column is the product's current stock.
const std::string kCancelStockRows =
    std::string("SELECT pr.name, SUM(m.quantity), ") + product_stock_sql +
    " FROM stock_movements m JOIN products pr ON pr.id=m.product_id WHERE m.invoice_id=?1 GROUP BY m.product_id";
// DISTINCT because one product may appear on several lines, each reading the same current
// buy_price.
constexpr const char* kLineBuyPrices =
    "SELECT DISTINCT x.product_id, pr.buy_price FROM invoice_items x JOIN products pr ON pr.id=x.product_id"
    " WHERE x.invoice_id=?1";
constexpr const char* kDeleteMovements = "DELETE FROM stock_movements WHERE invoice_id=?1";
constexpr const char* kDeletePayments = "DELETE FROM transactions WHERE invoice_id=?1";
constexpr const char* kMarkCancelled = "UPDATE invoices SET status='cancelled', cancelled_at=?2 WHERE id=?1";

template <typename Work>
auto as_cancel_error(Work&& work) {
    return with_db_error(kCancelDbError, std::forward<Work>(work));
}

struct InvoiceState {
    std::string kind;
    std::string status;
    std::optional<std::int64_t> party_id;
};

InvoiceState read_invoice_state(Connection& conn, std::int64_t invoice_id) {
    // A missing invoice comes back as nullopt and is refused after the wrapper, with its own
    // message.
    const auto state = as_cancel_error([&]() -> std::optional<InvoiceState> {
        auto stmt = conn.prepare(kReadInvoice);
        stmt.bind(1, invoice_id);
        if (!stmt.step()) return std::nullopt;
        return InvoiceState{text_column(stmt, 0), text_column(stmt, 1), optional_integer_column(stmt, 2)};
    });
    if (!state) throw CommandError("فاکتور پیدا نشد");
    return *state;
}

std::vector<std::optional<std::int64_t>> read_payment_accounts(Connection& conn, std::int64_t invoice_id) {
    return as_cancel_error([&] {
        auto stmt = conn.prepare(kPaymentAccounts);
        stmt.bind(1, invoice_id);
        std::vector<std::optional<std::int64_t>> accounts;
        while (stmt.step()) accounts.push_back(optional_integer_column(stmt, 0));
        return accounts;
    });
}

// A purchase whose goods have partly gone out cannot be taken back.
void check_purchase_stock(Connection& conn, std::int64_t invoice_id) {
    struct CancelStockRow {
        std::string name;
        std::int64_t bought, stock;
    };
    const auto rows = as_cancel_error([&] {
        auto stmt = conn.prepare(kCancelStockRows);
        stmt.bind(1, invoice_id);
        std::vector<CancelStockRow> out;
        while (stmt.step()) out.push_back({text_column(stmt, 0), integer_column(stmt, 1), integer_column(stmt, 2)});
        return out;
    });
    for (const auto& row : rows) {
        // Stock equal to the amount bought is enough: with 5000 bought, a stock of 5000 passes,
        // while 3000 is refused with both amounts shown.
        if (row.stock >= row.bought) continue;
        throw CommandError("موجودی «" + row.name + "» (" + format_thousandths(row.stock) + ") کمتر از مقدار این خرید (" +
                           format_thousandths(row.bought) +
                           ") است — بخشی از آن فروخته یا در شمارش کم شده است؛ ابتدا آن فروش را باطل یا موجودی را اصلاح کنید");
    }
}

// The products whose current buy price this purchase set, gathered before anything is removed.
std::vector<std::int64_t> products_to_restore(Connection& conn, std::int64_t invoice_id) {
    struct LineBuyPrice {
        std::int64_t product_id, buy_price;
    };
    const auto rows = as_cancel_error([&] {
        auto stmt = conn.prepare(kLineBuyPrices);
        stmt.bind(1, invoice_id);
        std::vector<LineBuyPrice> out;
        while (stmt.step()) out.push_back({integer_column(stmt, 0), integer_column(stmt, 1)});
        return out;
    });
    std::vector<std::int64_t> restore;
    for (const auto& row : rows) {
        const auto latest = last_purchase_cost(conn, row.product_id);
        // A product is restored only while this invoice is still its latest purchase and its buy
        // price still equals that cost. A price changed since then, for example 320 against a cost
        // of 300, is left as it is.
        if (latest && latest->invoice_id == invoice_id && latest->unit_cost == row.buy_price) {
            restore.push_back(row.product_id);
        }
    }
    return restore;
}

void restore_buy_prices(Connection& conn, const std::vector<std::int64_t>& products) {
    for (const std::int64_t product_id : products) {
        // This runs after the invoice is marked cancelled, so the lookup no longer sees it and
        // returns the previous active purchase; with none left, the price goes back to
        // own_buy_price.
        const auto latest = last_purchase_cost(conn, product_id);
        const std::int64_t price =
            latest ? latest->unit_cost : as_cancel_error([&] { return read_own_buy_price(conn, product_id); });
        update_buy_price(conn, product_id, price);
    }
}

}  // namespace

void record_invoice_cancel(Connection& conn, std::int64_t invoice_id, std::int64_t now) {
    WriteTransaction transaction(conn, kCancelDbError);
    const InvoiceState invoice = read_invoice_state(conn, invoice_id);
    if (invoice.status != "active") throw CommandError("این فاکتور قبلاً باطل شده است");
    // Checked before any stock or price is read and before anything changes.
    check_row_refs_active(conn, read_payment_accounts(conn, invoice_id), invoice.party_id);

    const bool is_purchase = invoice.kind == "purchase";
    std::vector<std::int64_t> restore;
    if (is_purchase) {
        // Both purchase steps must come before the deletes. The stock check needs this invoice's
        // movements, and products_to_restore needs the invoice still active to recognise it as the
        // latest purchase.
        check_purchase_stock(conn, invoice_id);
        restore = products_to_restore(conn, invoice_id);
    }
    as_cancel_error([&] {
        conn.run(kDeleteMovements, invoice_id);
        conn.run(kDeletePayments, invoice_id);
        conn.run(kMarkCancelled, invoice_id, now);
    });
    // After the status change, so the recomputed prices skip this invoice.
    restore_buy_prices(conn, restore);
    transaction.commit();
}

Reply cancel_invoice(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    // cancelled_at is stamped with the current time in Unix seconds.
    record_invoice_cancel(conn, id, now_unix_seconds());
    return Reply::null();
}

}  // namespace kilomark
