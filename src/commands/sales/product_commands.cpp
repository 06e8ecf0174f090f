// Listing and deleting products.
#include "command_error.h"
#include "commands/sales/product_images.h"
#include "commands/sales/product_record.h"
#include "commands/sales/sales_commands.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kDeleteProductFailed = "حذف کالا ناموفق بود";
constexpr const char* kDeactivateProduct = "UPDATE products SET active=0 WHERE id=?1";

const std::string& list_products_sql() {
    static const std::string sql =
        "SELECT " + product_columns() + " FROM products pr WHERE pr.active=1 ORDER BY pr.name, pr.id";
    return sql;
}

}  // namespace

Reply list_products(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    return Reply::of(json_rows(conn, "خواندن کالاها ناموفق بود", list_products_sql(),
                               [](const Statement& row) { return to_json(read_product_row(row)); }));
}

// The deactivation and the picture's removal stand or fall together.
Reply delete_product(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    WriteTransaction transaction(conn, kDeleteProductFailed);
    with_db_error(kDeleteProductFailed, [&] { conn.run(kDeactivateProduct, id); });
    remove_product_image(conn, id);
    transaction.commit();
    return Reply::null();
}

}  // namespace kilomark
