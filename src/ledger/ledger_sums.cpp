#include "ledger/ledger_sums.h"

#include <limits>
#include <string>

#include "base/command_error.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

std::int64_t read_sum(Connection& conn, const char* expression, const char* tail, std::int64_t id,
                      const char* message) {
    return with_db_error(message, [&] {
        auto stmt = conn.prepare(std::string("SELECT ") + expression + tail);
        stmt.bind(1, id);
        stmt.step_row();
        // A sum that is no integer (a damaged row, or a total past 64 bits, which SQLite turns into a real)
        // is a failed read, not a figure rounded toward zero.
        return integer_column(stmt, 0);
    });
}

}  // namespace

std::int64_t party_balance(Connection& conn, std::int64_t party_id) {
    return read_sum(conn, party_balance_sql, " FROM parties p WHERE p.id=?1", party_id,
                    "خواندن مانده طرفحساب ناموفق بود");
}

std::int64_t account_balance(Connection& conn, std::int64_t account_id) {
    return read_sum(conn, account_balance_sql, " FROM accounts a WHERE a.id=?1", account_id,
                    "خواندن موجودی حساب ناموفق بود");
}

std::int64_t product_stock(Connection& conn, std::int64_t product_id) {
    return read_sum(conn, product_stock_sql, " FROM products pr WHERE pr.id=?1", product_id,
                    "خواندن موجودی کالا ناموفق بود");
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace kilomark
