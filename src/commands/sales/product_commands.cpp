// Listing and deleting products.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/kept_list.h"
#include "base/command_error.h"
#include "commands/sales/product_images.h"
#include "commands/sales/product_record.h"
#include "commands/sales/sales_commands.h"
#include "ledger/ledger_sums.h"
#include "records/by_id.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kDeleteProductFailed = "حذف کالا ناموفق بود";
constexpr const char* kReadProductsFailed = "خواندن کالاها ناموفق بود";
constexpr const char* kDeactivateProduct = "UPDATE products SET active=0 WHERE id=?1";

const std::string kListProducts =
    "SELECT " + select_list(kProductRecord) + " FROM products pr WHERE pr.active=1 ORDER BY pr.name, pr.id";
// The same list with the stock left out (0): it is summed from one scan of the movements instead of one
// look-up per product.
const std::string kListProductsWithoutStock =
    "SELECT " + select_list(kProductRecord, {{"stock", "0"}}) + " FROM products pr WHERE pr.active=1 ORDER BY pr.name, pr.id";
constexpr const char* kMovements = "SELECT product_id, quantity FROM stock_movements WHERE product_id IS NOT NULL";

// A product's summed stock; `known` once a movement of it was seen.
struct SummedStock {
    bool known = false;
    std::int64_t quantity = 0;
};
using StockById = ById<SummedStock>;

// Every product's stock as the stock expression sums it; nullopt when a quantity is not an integer or a
// sum leaves 64 bits, where only SQLite's own SUM answers as the definition does.
std::optional<StockById> summed_stocks(Connection& conn) {
    StockById stocks;
    auto stmt = conn.prepare(kMovements);
    while (stmt.step()) {
        const auto product_id = integer_column_or_none(stmt, 0);
        const auto quantity = integer_column_or_none(stmt, 1);
        if (!product_id || !quantity) return std::nullopt;
        SummedStock& stock = stocks[*product_id];
        stock.known = true;
        if (__builtin_add_overflow(stock.quantity, *quantity, &stock.quantity)) return std::nullopt;
    }
    return stocks;
}

const std::string kOneProduct =
    "SELECT " + select_list(kProductRecord) + " FROM products pr WHERE pr.active=1 AND pr.id=?1";

// One product's record in the list, ordered by name, then id.
KeptRecordPtr product_record(const Product& product) {
    JsonText out;
    write_record(out, product, kProductRecord);
    return kept_record({.group = *product.id, .key = {.text = product.name, .c = *product.id}, .text = out.take()});
}

std::vector<KeptRecordPtr> product_records(Connection& conn) {
    // The stock sums and the products from one moment: a product saved between the two reads would
    // otherwise be listed without its opening stock.
    const ReadSnapshot snapshot(conn);
    const auto stocks = summed_stocks(conn);
    auto stmt = conn.prepare(stocks ? kListProductsWithoutStock : kListProducts);
    std::vector<KeptRecordPtr> records;
    while (stmt.step()) {
        Product product = read_row(stmt, kProductRecord);
        if (stocks) {
            const SummedStock* stock = stocks->find(*product.id);
            product.stock = stock ? stock->quantity : 0;
        }
        records.push_back(product_record(product));
    }
    return records;
}

// An active product's record, its stock summed through the movements' product index.
void read_product_record(Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
    read_one_record(conn, kOneProduct, id, into, [](const Statement& row) { return product_record(read_row(row, kProductRecord)); });
}

}  // namespace

// Kept between calls: the product picker and the products page ask on every opening.
Reply list_products(const Args&, App& app) {
    return with_db_error(kReadProductsFailed, [&] {
        return kept_rows_reply(app, app.kept_answers().products, app.kept_answers().versions.products, "products",
                               product_records, read_product_record);
    });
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
