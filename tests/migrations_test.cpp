// The schema from an empty file and from files of older versions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/command_error.h"
#include "older_versions.h"
#include "store/migrations.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::column;
using testing::newest_version_text;
using testing::scalar;
using testing::TempFolder;
using testing::versions_from;

// Returns the whole file as one string; if it cannot be opened the result is empty.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file as an older version of the program left it: migrations 1..version applied and recorded.
void make_old_file(const std::filesystem::path& path, std::uint64_t version, const std::string& rows_fixture) {
    // The fixture path comes from the KILOMARK_FIXTURES_DIR macro; an empty fixture name leaves
    // the old file without rows.
    testing::write_file_at_version(path, version);
    auto conn = open_connection(path);
    if (!rows_fixture.empty()) conn.execute(read_file(std::string(KILOMARK_FIXTURES_DIR) + "/" + rows_fixture).c_str());
}

std::string columns_of(Connection& conn, const std::string& table) {
    std::string out;
    for (const auto& name : column(conn, "SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid")) {
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

TEST(Migrations, ColumnOrdersAndIndexesOfAFreshFile) {
    TempFolder dir;
    prepare_database_file(dir.path() / "kilomark.db");
    auto conn = open_connection(dir.path() / "kilomark.db");
    const std::pair<const char*, const char*> tables[] = {
        {"schema_migrations", "version,applied_at"},
        {"tarvo_settings", "key,value"},
        {"backup_history", "id,destination,created_at,success,message"},
        {"accounts", "id,name,kind,opening_balance,note,active,created_at"},
        {"categories", "id,name,kind,active"},
        {"parties", "id,name,phone,address,note,kind,opening_balance,active,created_at"},
        {"products", "id,name,unit,sale_price,buy_price,track_stock,low_stock,active,created_at,code,own_buy_price,"
                     "service_interval_km,service_name,pack_volume,leftover_product_id"},
        {"product_images", "product_id,image,version"},
        {"invoices", "id,kind,number,party_id,at,items_amount,discount_amount,total_amount,note,status,created_at,"
                     "cancelled_at,vehicle_id,odometer"},
        {"invoice_items", "id,invoice_id,product_id,title,unit,quantity,unit_price,unit_cost,total_amount,code,"
                          "previous_buy_price,next_odometer,service_name,reminder_closed_at,pack_volume,used_volume,"
                          "leftover_product_id,deduction"},
        {"stock_movements", "id,product_id,quantity,kind,invoice_id,note,at"},
        {"cheques", "id,kind,party_id,category_id,amount,due_at,number,bank,note,status,settled_at,created_at"},
        {"transactions", "id,kind,at,amount,account_id,to_account_id,category_id,party_id,invoice_id,cheque_id,title,"
                         "note,paid,series_id,created_at"},
        {"vehicles", "id,party_id,plate,plate_key,model,color,note,active,created_at,year"},
        {"invoice_drafts", "vehicle_id,party_id,data,item_count,total_amount,summary,updated_at"},
    };
    for (const auto& [table, want] : tables) EXPECT_EQ(columns_of(conn, table), want) << table;
    // sql IS NOT NULL drops the indexes SQLite makes itself for PRIMARY KEY and UNIQUE
    // constraints, leaving only declared ones, in name order.
    EXPECT_EQ(column(conn, "SELECT name FROM sqlite_schema WHERE type='index' AND sql IS NOT NULL ORDER BY name"),
              (std::vector<std::string>{
                  "backup_history_created_at_idx", "categories_name_idx", "cheques_due_idx", "cheques_party_idx",
                  "idx_invoices_vehicle", "idx_vehicles_party", "idx_vehicles_plate", "invoice_items_invoice_idx",
                  "invoices_at_idx", "invoices_number_idx", "invoices_party_idx", "products_code_idx",
                  "stock_movements_invoice_idx", "stock_movements_product_idx", "transactions_account_idx",
                  "transactions_at_idx", "transactions_cheque_idx", "transactions_invoice_idx", "transactions_party_idx",
                  "transactions_series_idx", "transactions_to_account_idx"}));
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"), "0");
}

TEST(Migrations, VersionTwoFileKeepsItsRowsAndGetsCodes) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    make_old_file(path, 2, "version2_rows.sql");
    prepare_database_file(path);
    auto conn = open_connection(path);
    // The count equals the newest version, so every migration from 1 up is recorded once.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM schema_migrations"), newest_version_text());
    // Each product gets code 1000 + id as text (1 gives "1001", 7 gives "1007"), and own_buy_price
    // carries the fixture's buy price.
    EXPECT_EQ(column(conn, "SELECT id || ':' || code || ':' || own_buy_price FROM products ORDER BY id"),
              (std::vector<std::string>{"1:1001:400", "7:1007:250"}));
    EXPECT_EQ(scalar(conn, "SELECT typeof(code) FROM products WHERE id=7"), "text");
    // Item 1 takes product 7's code; item 2 ends in ':' with an empty code, since a NULL in ||
    // would make the whole value NULL.
    EXPECT_EQ(column(conn, "SELECT id || ':' || title || ':' || code FROM invoice_items ORDER BY id"),
              (std::vector<std::string>{"1:فیلتر هوا:1007", "2:دستمزد:"}));
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM stock_movements"), "1");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM accounts"), "2") << "starter rows are not inserted twice";
}

TEST(Migrations, VersionTenFileKeepsMovementIdsAndWidensKinds) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    make_old_file(path, 10, "version10_rows.sql");
    prepare_database_file(path);
    auto conn = open_connection(path);
    // Only versions from 11 up carry applied_at above 1, so the records of the old file are
    // stamped 1 or less.
    EXPECT_EQ(scalar(conn, "SELECT group_concat(version) FROM"
                           " (SELECT version FROM schema_migrations WHERE applied_at > 1 ORDER BY version)"),
              versions_from(11));
    EXPECT_EQ(column(conn, "SELECT id || ':' || quantity || ':' || kind || ':' || note || ':' || at FROM stock_movements ORDER BY id"),
              (std::vector<std::string>{"5:10000:purchase:اول:1600000000", "9:-2500:adjust:شمارش:1600000500"}));
    // The rebuilt table accepts the new 'leftover' kind but its CHECK still refuses an unknown one
    // such as 'gift'.
    EXPECT_NO_THROW(conn.execute("INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (1, 1, 'leftover', 0)"));
    EXPECT_THROW(conn.execute("INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (1, 1, 'gift', 0)"),
                 SqliteError);
    // Both movement indexes exist after the change and no stock_movements_new table is left
    // behind.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'stock_movements%idx'"), "2");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM sqlite_schema WHERE name='stock_movements_new'"), "0");
    // year is NULL for vehicles that were there before the column was added.
    EXPECT_EQ(scalar(conn, "SELECT quote(year) FROM vehicles"), "NULL");
}

TEST(Migrations, SecondPreparationChangesNothing) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    prepare_database_file(path);
    {
        auto conn = open_connection(path);
        // Changed stamps and a changed setting must both survive the next preparation: records are
        // not rewritten and starter settings do not overwrite edits.
        conn.execute("UPDATE schema_migrations SET applied_at = 5; UPDATE tarvo_settings SET value='گاراژ' WHERE key='tarvo_name'");
    }
    prepare_database_file(path);
    auto conn = open_connection(path);
    EXPECT_EQ(scalar(conn, "SELECT group_concat(DISTINCT applied_at) FROM schema_migrations"), "5");
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "گاراژ");
}

TEST(Migrations, OnlyTheMissingMigrationRuns) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    // A file one version behind the newest.
    make_old_file(path, static_cast<std::uint64_t>(newest_schema_version() - 1), "");
    prepare_database_file(path);
    auto conn = open_connection(path);
    // Exactly one record has a stamp above 1, the newest version.
    EXPECT_EQ(column(conn, "SELECT version FROM schema_migrations WHERE applied_at > 1"),
              std::vector<std::string>{newest_version_text()});
}

TEST(Migrations, FailedMigrationIsRolledBackAndStopsTheRun) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    // Version 6 is recorded, so migration 7 runs next.
    make_old_file(path, 6, "");
    {
        // A table that migration 7 creates, present without its version recorded.
        auto conn = open_connection(path);
        conn.execute("CREATE TABLE vehicles (id INTEGER PRIMARY KEY)");
    }
    try {
        prepare_database_file(path);
        FAIL() << "the preparation should fail";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "اجرای مهاجرت 7 ناموفق بود: table vehicles already exists");
    }
    auto conn = open_connection(path);
    // The failure leaves version 6 as the last recorded one.
    EXPECT_EQ(scalar(conn, "SELECT max(version) FROM schema_migrations"), "6");
    // vehicle_id is absent, so statements of migration 7 that ran before the failure were undone
    // too.
    EXPECT_EQ(columns_of(conn, "invoices").find("vehicle_id"), std::string::npos) << "migration 7 rolled back";
    // No transaction is left open on the file after the failed run.
    EXPECT_FALSE(conn.in_transaction());
}

TEST(Migrations, FileWithSettingsTablesButNoVersionPassesMigrationOne) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    {
        auto conn = open_connection(path);
        // Migration 1's SQL runs by hand and records no version, as if a run stopped before its
        // record.
        conn.execute(migrations().front().sql);
        conn.execute("INSERT INTO tarvo_settings VALUES ('shop_phone', '021')");
    }
    prepare_database_file(path);
    auto conn = open_connection(path);
    // Preparation still records every version and keeps the row written by hand.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM schema_migrations"), newest_version_text());
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='shop_phone'"), "021");
}

// Each failing step answers its own message with SQLite's text, records nothing of the failing
// migration and leaves the file as the last committed migration left it.
TEST(Migrations, EachFailingStepNamesItselfAndStopsTheRun) {
    struct Case {
        const char* name;
        const char* file_sql;  // what the file held before the preparation
        std::string want;
        // nullptr is used where the version table has no version column to query.
        const char* want_versions;  // recorded afterwards, in order ("" for none; nullptr: no version column)
    };
    // First case: the table lacks a version column, so the version check fails; second: the CHECK
    // refuses every record, so migration 1 is undone and nothing is recorded; third: version 1 is
    // recorded but invoices exists, so migration 2 fails and names 2.
    const Case cases[] = {
        {"a version table from elsewhere is refused by the check, not left as a bare SQLite error",
         "CREATE TABLE schema_migrations (id INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)",
         "بررسی نسخه پایگاه داده ناموفق بود: no such column: version", nullptr},
        {"a record that cannot be written rolls its migration back",
         "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY,"
         " applied_at INTEGER NOT NULL CHECK (applied_at < 0))",
         "ثبت مهاجرت 1 ناموفق بود: CHECK constraint failed: applied_at < 0", ""},
        {"a migration whose table is already there names its version in decimal",
         "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL);"
         "INSERT INTO schema_migrations VALUES (1, 1);"
         "CREATE TABLE tarvo_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "CREATE TABLE backup_history (id INTEGER PRIMARY KEY, destination TEXT NOT NULL,"
         " created_at INTEGER NOT NULL, success INTEGER NOT NULL, message TEXT NOT NULL);"
         "CREATE TABLE invoices (id INTEGER PRIMARY KEY)",
         "اجرای مهاجرت 2 ناموفق بود: table invoices already exists", "1"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        const auto path = dir.path() / "kilomark.db";
        open_connection(path).execute(c.file_sql);
        // Stays as written if preparation does not throw, so the comparison then fails with a
        // readable value.
        std::string got = "(prepared without a failure)";
        try {
            prepare_database_file(path);
        } catch (const CommandError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.want) << c.name;
        auto conn = open_connection(path);
        EXPECT_FALSE(conn.in_transaction()) << c.name;
        if (c.want_versions) {
            EXPECT_EQ(scalar(conn, "SELECT coalesce(group_concat(version), '') FROM"
                                   " (SELECT version FROM schema_migrations ORDER BY version)"),
                      c.want_versions)
                << c.name;
        }
        // In every case neither table exists afterwards, so nothing created by a later or failed
        // migration stays.
        EXPECT_EQ(scalar(conn, "SELECT count(*) FROM sqlite_schema WHERE name IN ('accounts', 'categories')"), "0")
            << c.name << ": no table of a later or failed migration";
    }
}

// What the schema itself enforces, each case on a prepared file inside a transaction that is rolled back.
TEST(Migrations, SchemaRulesOfTheBooksAndSalesTables) {
    struct Case {
        const char* name;
        const char* sql;
        bool refused;
        const char* check = nullptr;  // a count that must read "0" afterwards when the SQL passed
    };
    // One linked row per table with fixed ids; the receipt refers to account 1 and category 8,
    // which must exist on a prepared file before this runs.
    constexpr const char* kRows =
        "INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0);"
        "INSERT INTO products(id, name, code, created_at) VALUES (1, 'a', 'X1', 0);"
        "INSERT INTO vehicles(id, party_id, plate, plate_key, created_at) VALUES (1, 1, '12', 'K12', 0);"
        "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at, vehicle_id)"
        " VALUES (1, 'sale', 1, 1, 0, 5, 5, 0, 1);"
        "INSERT INTO invoice_items(invoice_id, product_id, title, quantity, unit_price, total_amount)"
        " VALUES (1, 1, 'a', 1000, 5, 5);"
        "INSERT INTO stock_movements(product_id, quantity, kind, invoice_id, at) VALUES (1, -1000, 'sale', 1, 0);"
        "INSERT INTO transactions(kind, at, amount, account_id, category_id, party_id, invoice_id, created_at)"
        " VALUES ('receipt', 0, 5, 1, 8, 1, 1, 0);";
    // The vehicle case with '12 ' shows uniqueness rests on plate_key, not plate; the product case
    // stays refused after the invoice lines go because the stock movement still refers to product
    // 1; the invoice case deletes the money and movement rows first so only the lines depend on
    // it.
    const Case cases[] = {
        {"two active products cannot share a code", "INSERT INTO products(name, code, created_at) VALUES ('b', 'X1', 0)",
         true},
        {"a retired product's code can be taken again",
         "UPDATE products SET active = 0 WHERE id = 1; INSERT INTO products(name, code, created_at) VALUES ('b', 'X1', 0)",
         false},
        {"two active vehicles cannot share a plate key",
         "INSERT INTO vehicles(plate, plate_key, created_at) VALUES ('12 ', 'K12', 0)", true},
        {"a retired vehicle's plate key can be taken again",
         "UPDATE vehicles SET active = 0; INSERT INTO vehicles(plate, plate_key, created_at) VALUES ('12', 'K12', 0)",
         false},
        {"two active categories of one kind cannot share a name",
         "INSERT INTO categories(name, kind) VALUES ('اجاره', 'expense')", true},
        {"a retired category's name can be taken again",
         "UPDATE categories SET active = 0 WHERE id = 1; INSERT INTO categories(name, kind) VALUES ('اجاره', 'expense')",
         false},
        {"the same name is free in the other kind", "INSERT INTO categories(name, kind) VALUES ('اجاره', 'income')",
         false},
        {"deleting an invoice deletes its lines",
         "DELETE FROM transactions; DELETE FROM stock_movements; DELETE FROM invoices WHERE id = 1", false,
         "SELECT count(*) FROM invoice_items"},
        {"deleting a product nothing refers to deletes its picture",
         "INSERT INTO products(id, name, created_at) VALUES (2, 'b', 0);"
         "INSERT INTO product_images(product_id, image, version) VALUES (2, x'FFD8', 1);"
         "DELETE FROM products WHERE id = 2",
         false, "SELECT count(*) FROM product_images"},
        {"a party still referred to cannot be deleted", "DELETE FROM parties WHERE id = 1", true},
        {"an account still referred to cannot be deleted", "DELETE FROM accounts WHERE id = 1", true},
        {"a category still referred to cannot be deleted", "DELETE FROM categories WHERE id = 8", true},
        {"a product still referred to cannot be deleted",
         "DELETE FROM invoice_items; DELETE FROM products WHERE id = 1", true},
        {"a vehicle still referred to cannot be deleted", "DELETE FROM vehicles WHERE id = 1", true},
        {"a paid money row needs an account",
         "INSERT INTO transactions(kind, at, amount, paid, created_at) VALUES ('expense', 0, 5, 1, 0)", true},
        {"an unpaid money row may have no account",
         "INSERT INTO transactions(kind, at, amount, paid, created_at) VALUES ('expense', 0, 5, 0, 0)", false},
        {"a leftover movement is accepted by the table",
         "INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (1, 1, 'leftover', 0)", false},
        {"kinds are compared byte for byte",
         "INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (1, 1, 'Sale', 0)", true},
    };
    TempFolder dir;
    prepare_database_file(dir.path() / "kilomark.db");
    auto conn = open_connection(dir.path() / "kilomark.db");
    for (const auto& c : cases) {
        // The transaction is never committed, so each case's rows go at the end of the loop body
        // and kRows can insert the same fixed ids again.
        Transaction tx(conn);
        conn.execute(kRows);
        bool refused = false;
        try {
            conn.execute(c.sql);
        } catch (const SqliteError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.name;
        // The count is checked only when the statement passed: a refused statement leaves the rows
        // it meant to remove.
        if (c.check && !refused) EXPECT_EQ(scalar(conn, c.check), "0") << c.name;
    }
    // No invoice remains after the loop, so every case's rows were rolled back.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoices"), "0") << "every case was rolled back";
}

}  // namespace
}  // namespace kilomark
