/*
 * Validates and stores a product from a save command inside one write transaction. save_product
 * reads the input record and hands it to write_product, which trims and checks the fields before
 * the transaction opens. It then settles the code through resolve_product_code, and either updates
 * the active row or inserts a new one with its opening stock movement. An empty typed code takes
 * the next free numeric code, worked out in SQL over all products.
 */
#include "commands/sales/product_write.h"

#include <string>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/sales/sales_commands.h"
#include "ledger/input_checks.h"
#include "ledger/text_limits.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kSaveProductFailed = "ذخیره کالا ناموفق بود";

// Only active products count as holders. IS NOT is false only for an equal id, so the edited
// product's own row never makes its own code taken, and a NULL ?2 excludes no row.
constexpr const char* kCodeTaken =
    "SELECT EXISTS(SELECT 1 FROM products WHERE active=1 AND code=?1 AND id IS NOT ?2)";
// Numbering counts every product, active or not, whose code is at most 15 ASCII digits.
constexpr const char* kCountedCodes = "code <> '' AND code NOT GLOB '*[^0-9]*' AND length(code) <= 15";
// With no counted code, MAX is NULL and COALESCE gives ?1 - 1, so the answer is ?1 itself: 1001
// when bound with kFirstCode. With counted codes 1001, 1005 and 0042 (read as 42), it answers
// 1006.
const std::string kNextNumericCode =
    std::string("SELECT COALESCE(MAX(CAST(code AS INTEGER)), ?1 - 1) + 1 FROM products WHERE ") + kCountedCodes;
// Past the largest counted code there is no room (the next one would have 16 digits, which numbering
// does not count and so would hand out again): take the smallest free counted number from 1001 up.
const std::string kFirstFreeNumericCode =
    std::string("WITH counted(n) AS (SELECT CAST(code AS INTEGER) FROM products WHERE ") + kCountedCodes + ")" +
    " SELECT MIN(c.n + 1) FROM (SELECT n FROM counted WHERE n >= 1000 UNION ALL SELECT 1000) c"
    " WHERE c.n < 999999999999999 AND c.n + 1 NOT IN (SELECT n FROM counted)";
constexpr std::int64_t kFirstCode = 1001;
constexpr std::int64_t kLargestCountedCode = 999'999'999'999'999;

// A buy price typed here becomes the product's own; one left as it was keeps the own price it had.
const std::string kUpdateProduct =
    update_sql(kProductRecord, "products", "id=:id AND active=1",
               {"own_buy_price=CASE WHEN buy_price!=:buy_price THEN :buy_price ELSE own_buy_price END"});
const std::string kInsertProduct = insert_sql(kProductRecord, "products", {"created_at", "own_buy_price"});
constexpr const char* kInsertOpeningStock =
    "INSERT INTO stock_movements(product_id, quantity, kind, note, at) VALUES (?1, ?2, 'adjust', 'موجودی اولیه', ?3)";

std::int64_t single_integer(Connection& conn, const std::string& sql, std::int64_t bound) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, bound);
    stmt.step_row();
    return integer_column(stmt, 0);
}

std::string next_numeric_code(Connection& conn) {
    return with_db_error(kSaveProductFailed, [&] {
        std::int64_t next = single_integer(conn, kNextNumericCode, kFirstCode);
        // Example: with a counted code of 999999999999999 the next would be 10^15, which has 16
        // digits, so the smallest free number from 1001 up is taken instead. MIN over no
        // candidates is NULL, which throws SQLITE_FULL.
        if (next > kLargestCountedCode) {
            auto stmt = conn.prepare(kFirstFreeNumericCode);
            stmt.step_row();
            const auto free = optional_integer_column(stmt, 0);
            if (!free) throw SqliteError(SQLITE_FULL, "no free product code");
            next = *free;
        }
        return std::to_string(next);
    });
}

}  // namespace

// Codes are compared after trimming, and the length limit applies to the trimmed code. An empty
// code skips the clash check, because the generated number is above, or absent from, every counted
// code.
std::string resolve_product_code(Connection& conn, std::string_view typed, std::optional<std::int64_t> product_id) {
    std::string code = trim(typed);
    if (code.empty()) return next_numeric_code(conn);
    check_length(code, text_limit::product_code);
    const bool taken = with_db_error(kSaveProductFailed, [&] {
        auto stmt = conn.prepare(kCodeTaken);
        stmt.bind_all(code, product_id);
        stmt.step_row();
        return boolean_column(stmt, 0);
    });
    if (taken) throw CommandError("کد «" + code + "» برای کالای دیگری ثبت شده است");
    return code;
}

std::int64_t write_product(Connection& conn, const Product& product, std::int64_t now) {
    Product saved = product;
    saved.name = trimmed_within(product.name, text_limit::product_name);
    if (saved.name.empty()) throw CommandError("نام کالا را وارد کنید");
    check_nonnegative_amount(product.sale_price, "قیمت فروش");
    check_nonnegative_amount(product.buy_price, "قیمت خرید");
    check_nonnegative_amount(product.low_stock, "حد هشدار موجودی");
    // A sale adds the interval to the car's odometer, so it is a distance a record can hold.
    check_nonnegative_within(product.service_interval_km, max_kilometres, "فاصله سرویس");
    saved.unit = trimmed_within(product.unit, text_limit::product_unit);
    if (saved.unit.empty()) saved.unit = "عدد";

    saved.service_name = trimmed_within(product.service_name, text_limit::product_service_name);
    // The field checks above run before the transaction begins, so refused input takes no write
    // lock. The code check from here on shares the transaction with the write, so no other write
    // can take the code between the check and the store.
    WriteTransaction transaction(conn, kSaveProductFailed);
    saved.code = resolve_product_code(conn, product.code, product.id);
    std::int64_t id = 0;
    // An edit changes only an active row: conn.changes() is 0 for an unknown or inactive id, which
    // is answered as not found. An edit never writes stock.
    if (product.id) {
        const int changed = with_db_error(kSaveProductFailed, [&] {
            prepare_record(conn, kUpdateProduct, saved, kProductRecord).step();
            return conn.changes();
        });
        if (changed == 0) throw CommandError("کالا پیدا نشد");
        id = *product.id;
    } else {
        // Only a new product checks its stock figure. Only a tracked one with stock above 0 gets
        // an opening movement, so a stock of 0 writes none.
        check_nonnegative_amount(product.stock, "موجودی اولیه");
        id = with_db_error(kSaveProductFailed, [&] {
            prepare_record(conn, kInsertProduct, saved, kProductRecord)
                .bind(":created_at", now)
                .bind(":own_buy_price", product.buy_price)
                .step();
            const std::int64_t new_id = conn.last_insert_rowid();
            if (product.track_stock && product.stock > 0) conn.run(kInsertOpeningStock, new_id, product.stock, now);
            return new_id;
        });
    }
    transaction.commit();
    return id;
}

// Answers the stored product's id as JSON, stamped with the current Unix time in seconds.
Reply save_product(const Args& args, App& app) {
    const Product product = args.record("input", read_product);
    Connection conn = open_active_connection(app.database());
    return Reply::of(json(write_product(conn, product, now_unix_seconds())));
}

}  // namespace kilomark
