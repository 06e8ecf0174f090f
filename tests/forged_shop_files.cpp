/*
 * Builds the shop files a reader must refuse, each one a copy of a single good backup with one SQL
 * change applied. add_forgeable_records seeds a prepared shop with rows that every change can
 * reach. make_forgeable_backup vacuums that shop into good.db, and forged_copy clones good.db
 * under a new name and runs one change on the clone. forged_shop_files lists the changes with the
 * check expected to refuse each, and refusal_of joins an entry's detail to the opening words a
 * caller's test supplies.
 */
#include "forged_shop_files.h"

#include "store/store.h"
#include "test_support.h"

namespace kilomark::testing {

namespace {

// Repeats the two-byte letter n times, so letters(200) is 200 letters but 400 bytes.
std::string letters(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "ک";
    return text;
}

}  // namespace

// Runs as one batch on a shop whose migrations have already created the tables. The ids are fixed
// so that each change and each expected refusal can name its row, such as party 2 or invoice 1.
void add_forgeable_records(Connection& conn) {
    // Invoice 1 is dated 200 with total 500, and invoice 2 is dated 100 with total 900, so an
    // index over totals orders them opposite to one over dates; the forged index entry depends on
    // this. The stock movement points at invoice 2, and the transaction points at account 1, which
    // a fresh shop already holds.
    const std::string sql =
        "INSERT INTO parties(id, name, kind, created_at) VALUES (1, 'Ali', 'customer', 1), (2, '" + letters(200) +
        "', 'supplier', 1);"
        "INSERT INTO products(id, name, code, created_at) VALUES (1, 'Oil', '1001', 1);"
        "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at)"
        " VALUES (1, 'sale', 1, 1, 200, 500, 500, 1), (2, 'sale', 2, 2, 100, 900, 900, 1);"
        "INSERT INTO invoice_items(id, invoice_id, product_id, title, quantity, unit_price, total_amount)"
        " VALUES (1, 1, 1, 'Oil', 1000, 500, 500), (2, 2, 1, 'Oil', 1000, 900, 900);"
        // One row in every other table (a fresh shop has its accounts and categories), so that each column
        // has a row to change.
        "INSERT INTO vehicles(id, party_id, plate, plate_key, created_at, year) VALUES (1, 1, '12-345', '12345', 1, 1395);"
        "INSERT INTO stock_movements(id, product_id, quantity, kind, invoice_id, at) VALUES (1, 1, -1000, 'sale', 2, 200);"
        "INSERT INTO cheques(id, kind, party_id, amount, due_at, created_at) VALUES (1, 'received', 1, 500, 300, 1);"
        "INSERT INTO transactions(id, kind, at, amount, account_id, party_id, created_at)"
        " VALUES (1, 'receipt', 200, 500, 1, 1, 1);"
        "INSERT INTO product_images(product_id, image, version) VALUES (1, X'89504E470D0A1A0A', 1);"
        "INSERT INTO invoice_drafts(vehicle_id, party_id, data, item_count, total_amount, summary, updated_at)"
        " VALUES (1, 1, '{}', 1, 500, 'Oil', 1);"
        "INSERT INTO backup_history(id, destination, created_at, success, message) VALUES (1, '/b/a.db', 1, 1, 'ok');";
    // Later inserts refer to ids inserted earlier in the same string, so the order of the
    // statements matters.
    conn.execute(sql.c_str());
}

std::filesystem::path make_forgeable_backup(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "good.db";
    // The shop lives in its own subfolder, which keeps good.db and the forged copies beside it
    // apart from the shop's own files.
    std::filesystem::create_directories(folder / "old shop");
    Shop shop(folder / "old shop");
    auto conn = shop.connect();
    add_forgeable_records(conn);
    // VACUUM INTO writes a compacted copy of the whole database to a new file and fails if that
    // file already holds data, so each folder takes one call. The path is spliced into the SQL
    // between single quotes.
    conn.execute(("VACUUM INTO '" + file.string() + "'").c_str());
    return file;
}

std::filesystem::path forged_copy(const std::filesystem::path& good, const std::string& file_name,
                                  const std::string& change) {
    const std::filesystem::path backup = good.parent_path() / file_name;
    // Overwriting lets a test reuse one file name for several changes, while good.db itself is
    // never changed.
    std::filesystem::copy_file(good, backup, std::filesystem::copy_options::overwrite_existing);
    Connection::open(backup.string()).execute(change.c_str());
    return backup;
}

// Built once on the first call as a function-local static and returned by reference, so every test
// shares the same entries.
const std::vector<ForgedShopFile>& forged_shop_files() {
    using enum RefusedBy;
    // The entries work out their limits as follows. Party 2 holds 200 letters, so appending one
    // gives 201 and passes the 200 limit. 9223372036854775808 is one past the largest 64-bit
    // integer, so SQLite stores it as a real and the total has no integer. 2000000000000000000
    // exceeds 1000000000000000. The first damage entry indexes total_amount but declares at: with
    // totals 500, 900 and dates 200, 100, the stored order contradicts the declared one. The
    // second damage entry sets both numbers to 1 and then declares the index unique over two equal
    // ('sale', 1) keys.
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
         "طرفحساب ردیف 2: نام طرفحساب حداکثر 200 نویسه است"},
        {"a party name one letter past the longest",
         "UPDATE parties SET name = name || 'ک' WHERE id = 2;", rows,
         "طرفحساب ردیف 2: نام طرفحساب حداکثر 200 نویسه است"},
        {"a product name stored as a BLOB", "UPDATE products SET name = CAST('Oil' AS BLOB) WHERE id = 1;", rows,
         "کالا ردیف 1: «نام کالا» متن ندارد"},
        {"a party note that is not UTF-8", "UPDATE parties SET note = CAST(X'41FF42' AS TEXT) WHERE id = 1;", rows,
         "طرفحساب ردیف 1: متن «توضیح طرفحساب» UTF-8 درست نیست"},
        {"an opening balance past the largest amount",
         "UPDATE parties SET opening_balance = 2000000000000000000 WHERE id = 2;", rows,
         "طرفحساب ردیف 2: عدد «مانده اول دوره» بیرون از محدوده این برنامه است"
         " (-1000000000000000 تا 1000000000000000)"},
        // An estimate, a next service and a form would take a reading no screen could have written.
        {"an odometer past the largest reading", "UPDATE invoices SET odometer = 50000000 WHERE id = 1;", rows,
         "فاکتور ردیف 1: عدد «کیلومتر فعلی» بیرون از محدوده این برنامه است (0 تا 9999999)"},
        {"an integer past 64 bits, stored as a real number",
         "UPDATE invoices SET total_amount = 9223372036854775808 WHERE id = 2;", rows,
         "فاکتور ردیف 2: «مبلغ فاکتور» عدد صحیح ندارد"},
        {"a line whose invoice is gone", "DELETE FROM invoices WHERE id = 1;", rows,
         "قلم فاکتور ردیف 1: فاکتور آن نیست"},
        // A file written without the schema's CHECKs: a read-only integrity check does not look at them.
        {"an invoice whose status no writer sets",
         "PRAGMA ignore_check_constraints = 1; UPDATE invoices SET status = 'hacked' WHERE id = 1;", rows,
         "فاکتور ردیف 1: «وضعیت فاکتور» از مقدارهای این برنامه نیست"},
        {"an account of a kind no writer sets",
         "PRAGMA ignore_check_constraints = 1; UPDATE accounts SET kind = 'hack' WHERE id = 1;", rows,
         "حساب ردیف 1: «نوع حساب» از مقدارهای این برنامه نیست"},
        {"a paid transaction without an account",
         "PRAGMA ignore_check_constraints = 1; UPDATE transactions SET account_id = NULL WHERE id = 1;", rows,
         "تراکنش ردیف 1: با قاعدههای این برنامه نمیخواند"},
        // SQLite's length() stops at a NUL: the letters behind it would pass any limit.
        {"a party name with a NUL before three million letters",
         "UPDATE parties SET name = 'X' || char(0) || printf('%.*c', 3000000, 'y') WHERE id = 1;", rows,
         "طرفحساب ردیف 1: متن «نام طرفحساب» نویسه NUL دارد"},
        {"a shop name with a NUL before three million letters",
         "UPDATE tarvo_settings SET value = 'X' || char(0) || printf('%.*c', 3000000, 'y') WHERE key = 'tarvo_name';",
         rows, "تنظیمات ردیف 1: متن «مقدار تنظیم» نویسه NUL دارد"},
        {"an invoice note with a NUL", "UPDATE invoices SET note = 'a' || char(0) || 'b' WHERE id = 2;", rows,
         "فاکتور ردیف 2: متن «توضیح فاکتور» نویسه NUL دارد"},
        {"a stock movement of the largest integer",
         "UPDATE stock_movements SET quantity = 9223372036854775807 WHERE id = 1;", rows,
         "گردش موجودی ردیف 1: عدد «تعداد» بیرون از محدوده این برنامه است"
         " (-1000000000000000 تا 1000000000000000)"},
        {"an invoice dated at the largest integer", "UPDATE invoices SET at = 9223372036854775807 WHERE id = 2;", rows,
         "فاکتور ردیف 2: عدد «تاریخ فاکتور» بیرون از محدوده این برنامه است (-2208988800 تا 7258118399)"},
        {"a product that tracks its stock with -3", "UPDATE products SET track_stock = -3 WHERE id = 1;", rows,
         "کالا ردیف 1: عدد «کنترل موجودی» بیرون از محدوده این برنامه است (0 تا 1)"},
        {"a vehicle of the year -99999", "UPDATE vehicles SET year = -99999 WHERE id = 1;", rows,
         "خودرو ردیف 1: عدد «سال ساخت» بیرون از محدوده این برنامه است (1300 تا 2100)"},
        // Each setting as its own command would write it.
        {"a passcode digest no code can match",
         "INSERT INTO tarvo_settings(rowid, key, value) VALUES (50, 'settings_password_hash', 'zz');", rows,
         "تنظیمات ردیف 50: رمز تنظیمات به شکلی که این برنامه نگه میدارد نیست"},
        {"a count of wrong passcodes in words",
         "INSERT INTO tarvo_settings(rowid, key, value) VALUES (53, 'settings_password_wrong_codes', 'three 0');", rows,
         "تنظیمات ردیف 53: شمار رمزهای نادرست به شکلی که این برنامه نگه میدارد نیست"},
        {"a count of wrong passcodes with a third number",
         "INSERT INTO tarvo_settings(rowid, key, value) VALUES (54, 'settings_password_wrong_codes', '1 2 3');", rows,
         "تنظیمات ردیف 54: شمار رمزهای نادرست به شکلی که این برنامه نگه میدارد نیست"},
        {"a relative backup folder", "UPDATE tarvo_settings SET value = 'backups/here' WHERE key = 'backup_destination';",
         rows, "تنظیمات ردیف 2: مسیر پوشه پشتیبان باید کامل و از ریشه باشد"},
        {"an unknown setting of 1 MB",
         "INSERT INTO tarvo_settings(rowid, key, value) VALUES (51, 'theme', printf('%.*c', 1000000, 'x'));", rows,
         "تنظیمات ردیف 51: «مقدار تنظیم» بیش از اندازه بزرگ است"},
        {"an unknown setting", "INSERT INTO tarvo_settings(rowid, key, value) VALUES (52, 'theme', 'dark');", rows,
         "تنظیمات ردیف 52: کلید تنظیم از تنظیمات این برنامه نیست"},
        {"an open invoice of 300 000 bytes",
         "UPDATE invoice_drafts SET data = '\"' || printf('%.*c', 300000, 'x') || '\"';", rows,
         "فاکتور باز ردیف 1: «اقلام فاکتور باز» بیش از اندازه بزرگ است"},
        {"a backup history message of 1 MB",
         "UPDATE backup_history SET message = printf('%.*c', 1000000, 'x');", rows,
         "تاریخچه پشتیبان ردیف 1: «پیام پشتیبان» بیش از اندازه بزرگ است"},
    };
    return all;
}

void write_version_two_shop_with_a_trigger(const std::filesystem::path& file) {
    Connection conn = Connection::open(file.string());
    // Stops at version 2, so the products table exists but the later migrations have not yet run.
    run_migrations_up_to(conn, 2);
    // RAISE(ABORT) fails any UPDATE on products with the text 'trigger ran', so a migration that
    // updates products stops there.
    conn.execute(
        "INSERT INTO products(id, name, created_at) VALUES (1, 'Oil', 1);"
        "CREATE TRIGGER products_touched AFTER UPDATE ON products BEGIN SELECT RAISE(ABORT, 'trigger ran'); END;");
}

std::string refusal_of(const ForgedShopFile& forged, const std::string& schema_opening, const std::string& damaged,
                       const std::string& rows_opening) {
    // Each enumerator returns from its own case. Schema and rows join their opening to the detail
    // with a colon and a space, while damage returns the damaged sentence with no detail.
    switch (forged.refused_by) {
        case RefusedBy::schema: return schema_opening + ": " + forged.detail;
        case RefusedBy::damage: return damaged;
        case RefusedBy::rows: return rows_opening + ": " + forged.detail;
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer; it
    // also gives every path a return.
    return "";
}

}  // namespace kilomark::testing
