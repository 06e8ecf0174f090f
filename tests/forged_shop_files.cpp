#include "forged_shop_files.h"

namespace kilomark::testing {

namespace {

std::string letters(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "ک";
    return text;
}

}  // namespace

void add_forgeable_records(Connection& conn) {
    const std::string sql =
        "INSERT INTO parties(id, name, kind, created_at) VALUES (1, 'Ali', 'customer', 1), (2, '" + letters(200) +
        "', 'supplier', 1);"
        "INSERT INTO products(id, name, code, created_at) VALUES (1, 'Oil', '1001', 1);"
        "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at)"
        " VALUES (1, 'sale', 1, 1, 200, 500, 500, 1), (2, 'sale', 2, 2, 100, 900, 900, 1);"
        "INSERT INTO invoice_items(id, invoice_id, product_id, title, quantity, unit_price, total_amount)"
        " VALUES (1, 1, 1, 'Oil', 1000, 500, 500), (2, 2, 1, 'Oil', 1000, 900, 900);";
    conn.execute(sql.c_str());
}

const std::vector<ForgedShopFile>& forged_shop_files() {
    using enum RefusedBy;
    static const std::vector<ForgedShopFile> all = {
        // The statistics tables' prefix earns no exception: the program never runs ANALYZE.
        {"a trigger named like a statistics table",
         "PRAGMA writable_schema = ON; CREATE TRIGGER sqlite_stat_evil AFTER INSERT ON invoice_items BEGIN "
         "UPDATE products SET sale_price = 1, name = 'HACKED'; END;",
         schema, "تریگر «sqlite_stat_evil» اضافه است"},
        {"a view named like a statistics table", "PRAGMA writable_schema = ON; CREATE VIEW sqlite_stat_v AS SELECT 1;",
         schema, "نما «sqlite_stat_v» اضافه است"},
        {"a table named like a statistics table", "PRAGMA writable_schema = ON; CREATE TABLE sqlite_stat9(x);", schema,
         "جدول «sqlite_stat9» اضافه است"},
        {"the statistics of ANALYZE", "ANALYZE;", schema, "جدول «sqlite_stat1» اضافه است"},
        {"an index rebuilt on another column under its own statement",
         "DROP INDEX invoices_at_idx; CREATE INDEX invoices_at_idx ON invoices(total_amount);"
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = 'CREATE INDEX invoices_at_idx ON invoices(at)' WHERE name = 'invoices_at_idx';",
         damage, ""},
        {"a unique index holding two sale invoices numbered 1",
         "DROP INDEX invoices_number_idx; UPDATE invoices SET number = 1;"
         "CREATE INDEX invoices_number_idx ON invoices(kind, number); PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX invoices_number_idx ON invoices(kind, number)'"
         " WHERE name = 'invoices_number_idx';",
         damage, ""},
        {"a 10 MB party name", "UPDATE parties SET name = printf('%.*c', 10000000, 'x') WHERE id = 2;", rows,
         "جدول «parties»، ردیف 2: نام طرفحساب حداکثر 200 نویسه است"},
        {"a party name one letter past the longest",
         "UPDATE parties SET name = name || 'ک' WHERE id = 2;", rows,
         "جدول «parties»، ردیف 2: نام طرفحساب حداکثر 200 نویسه است"},
        {"a product name stored as a BLOB", "UPDATE products SET name = CAST('Oil' AS BLOB) WHERE id = 1;", rows,
         "جدول «products»، ردیف 1: ستون «name» متن ندارد"},
        {"a party note that is not UTF-8", "UPDATE parties SET note = CAST(X'41FF42' AS TEXT) WHERE id = 1;", rows,
         "جدول «parties»، ردیف 1: متن ستون «note» UTF-8 درست نیست"},
        {"an opening balance past the largest amount",
         "UPDATE parties SET opening_balance = 2000000000000000000 WHERE id = 2;", rows,
         "جدول «parties»، ردیف 2: عدد ستون «opening_balance» بیرون از محدوده این برنامه است"},
        // An estimate, a next service and a form would take a reading no screen could have written.
        {"an odometer past the largest reading", "UPDATE invoices SET odometer = 50000000 WHERE id = 1;", rows,
         "جدول «invoices»، ردیف 1: عدد ستون «odometer» بیرون از محدوده این برنامه است"},
        {"an integer past 64 bits, stored as a real number",
         "UPDATE invoices SET total_amount = 9223372036854775808 WHERE id = 2;", rows,
         "جدول «invoices»، ردیف 2: ستون «total_amount» عدد صحیح ندارد"},
        {"a line whose invoice is gone", "DELETE FROM invoices WHERE id = 1;", rows,
         "جدول «invoice_items»، ردیف 1: ردیف «invoices» که به آن اشاره میکند نیست"},
    };
    return all;
}

std::string refusal_of(const ForgedShopFile& forged, const std::string& schema_opening, const std::string& damaged,
                       const std::string& rows_opening) {
    switch (forged.refused_by) {
        case RefusedBy::schema: return schema_opening + ": " + forged.detail;
        case RefusedBy::damage: return damaged;
        case RefusedBy::rows: return rows_opening + ": " + forged.detail;
    }
    return "";
}

}  // namespace kilomark::testing
