/*
 * Handles stock counts and the movement list of a product. adjust_product_stock passes the counted
 * figure to record_stock_adjustment. That function validates before opening a write transaction,
 * then confirms the product is active, reads its stock and writes the difference as one 'adjust'
 * movement. list_stock_movements writes a product's recent movements as JSON rows described by
 * kStockMovementRow.
 */
#include "commands/sales/stock.h"

#include "base/clock.h"
#include "base/command_error.h"
#include "base/reply.h"
#include "base/text.h"
#include "commands/sales/sales_commands.h"
#include "ledger/input_checks.h"
#include "ledger/ledger_sums.h"
#include "ledger/text_limits.h"
#include "records/json_text.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kWriteCountFailed = "ثبت موجودی ناموفق بود";
constexpr const char* kInsertAdjustment =
    "INSERT INTO stock_movements(product_id, quantity, kind, note, at) VALUES (?1, ?2, 'adjust', ?3, ?4)";
constexpr auto kStockMovementRow = describe_row("StockMovementRow", std::to_array<Column>({
    {"id", "m.id", ColumnKind::integer},
    {"quantity", "m.quantity", ColumnKind::integer},
    {"kind", "m.kind", ColumnKind::text},
    {"invoiceNumber", "(SELECT number FROM invoices i WHERE i.id=m.invoice_id)", ColumnKind::integer_or_null},
    {"note", "m.note", ColumnKind::text},
    {"at", "m.at", ColumnKind::integer},
}));
// Newest first, with ties within the same second broken by the higher id, and at most 500 rows.
// invoiceNumber is null for a movement with no invoice.
const std::string kProductMovements = "SELECT " + select_list(kStockMovementRow) +
                                      " FROM stock_movements m WHERE m.product_id=?1 ORDER BY m.at DESC, m.id DESC LIMIT 500";

void write_stock_movement_row(JsonText& out, const Statement& row) { write_row(out, row, kStockMovementRow); }

}  // namespace

void record_stock_adjustment(Connection& conn, std::int64_t product_id, std::int64_t counted, std::string_view note,
                             std::int64_t at) {
    check_nonnegative_amount(counted, "موجودی");
    const std::string trimmed_note = trimmed_within(note, text_limit::stock_count_note);
    WriteTransaction transaction(conn, kWriteCountFailed);
    // The active check, the stock read and the write all sit in one transaction, so the product
    // cannot be removed between them.
    require_active_row(conn, "products", product_id, "کالا پیدا نشد");
    const std::int64_t current = product_stock(conn, product_id);
    with_db_error(kWriteCountFailed, [&] {
        std::int64_t difference = 0;
        // Example: counted 12 against a current stock of 15 stores -3, and equal figures store
        // nothing. Overflow is thrown as SqliteError inside with_db_error, so it is answered with
        // the count-failure text.
        if (__builtin_sub_overflow(counted, current, &difference)) throw SqliteError(SQLITE_TOOBIG, "integer overflow");
        if (difference != 0) conn.run(kInsertAdjustment, product_id, difference, trimmed_note, at);
    });
    transaction.commit();
}

Reply adjust_product_stock(const Args& args, App& app) {
    const std::int64_t product_id = args.integer("productId");
    const std::int64_t counted = args.integer("stock");
    const std::string note = args.text("note");
    Connection conn = open_active_connection(app.database());
    record_stock_adjustment(conn, product_id, counted, note, now_unix_seconds());
    return Reply::null();
}

Reply list_stock_movements(const Args& args, App& app) {
    const std::int64_t product_id = args.integer("productId");
    Connection conn = open_active_connection(app.database());
    return Reply::json_written(
        rows_json(conn, "خواندن گردش کالا ناموفق بود", kProductMovements, {product_id}, write_stock_movement_row));
}

}  // namespace kilomark
