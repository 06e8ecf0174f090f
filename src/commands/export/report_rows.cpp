// The raw rows of a period from which the interface computes every report figure.
#include "commands/export/export_commands.h"
#include "commands/export/row_lists.h"

namespace kilomark {

namespace {

constexpr const char* kReportReadFailed = "خواندن گزارش ناموفق بود";

// One invoice line's cost (line alias `x`): whole units times the unit cost, plus the thousandths'
// share of the unit cost rounded half up.
constexpr const char* line_cost_sql =
    "((x.quantity / 1000) * x.unit_cost + ((x.quantity % 1000) * x.unit_cost + 500) / 1000)";

// One sale's cost: the cost of its lines; other kinds cost nothing here.
const std::string kSaleCost = std::string(
    "CASE WHEN i.kind='sale'\n"
    "                 THEN COALESCE((SELECT SUM(") + line_cost_sql + ") FROM invoice_items x WHERE x.invoice_id=i.id), 0) ELSE 0 END";
const std::string kProductSalesCost = std::string("SUM(") + line_cost_sql + ")";

const std::vector<RowList>& report_lists() {
    using enum ColumnKind;
    static const std::vector<RowList> lists = {
        // Active invoices of [?1, ?2): the cost of a sale's lines and every money row tied to the invoice.
        row_list("invoices",
                 {{"kind", "i.kind", text},
                  {"at", "i.at", integer},
                  {"itemsAmount", "i.items_amount", integer},
                  {"discountAmount", "i.discount_amount", integer},
                  {"totalAmount", "i.total_amount", integer},
                  {"costAmount", kSaleCost.c_str(), integer},
                  {"paidAmount", "COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0)", integer}},
                 "FROM invoices i WHERE i.status='active' AND i.at>=?1 AND i.at<?2 ORDER BY i.at"),
        // Paid money rows of [?1, ?2), of every kind.
        row_list("money",
                 {{"kind", "t.kind", text},
                  {"at", "t.at", integer},
                  {"amount", "t.amount", integer},
                  {"categoryName", "(SELECT name FROM categories c WHERE c.id=t.category_id)", text_or_null},
                  {"accountId", "t.account_id", integer_or_null},
                  {"toAccountId", "t.to_account_id", integer_or_null}},
                 "FROM transactions t WHERE t.paid=1 AND t.at>=?1 AND t.at<?2 ORDER BY t.at"),
        // Active sale lines of [?1, ?2), grouped by product and line title, the 200 largest amounts. The
        // unary plus keeps the kind test off the (kind, number) index, so that SQLite finds the period's
        // invoices by date instead of walking every sale of the shop; the rows are the same.
        row_list("productSales",
                 {{"productId", "x.product_id", integer_or_null},
                  {"title", "x.title", text},
                  {"unit", "MAX(x.unit)", text},
                  {"quantity", "SUM(x.quantity)", integer},
                  {"amount", "SUM(x.total_amount)", integer},
                  {"cost", kProductSalesCost.c_str(), integer}},
                 "FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id\n"
                 "             WHERE +i.kind='sale' AND i.status='active' AND i.at>=?1 AND i.at<?2\n"
                 "             GROUP BY x.product_id, x.title ORDER BY 5 DESC LIMIT 200"),
    };
    return lists;
}

}  // namespace

Reply get_report_rows(const Args& args, App& app) {
    const std::int64_t period[] = {args.integer("from"), args.integer("to")};
    Connection conn = open_active_connection(app.database());
    return Reply::json_written(with_db_error(kReportReadFailed, [&] { return read_row_lists(conn, report_lists(), period); }));
}

}  // namespace kilomark
