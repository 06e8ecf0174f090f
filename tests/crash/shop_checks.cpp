/*
 * Checks the files a killed crash program left and reports each fault as text that names the file.
 * whole_database and whole_copy run SQLite's own checks, and an exception while opening becomes
 * the message instead of escaping. copy_of_shop stops at its first fault: whole_copy, then the
 * schema version, then missing_invoices. all_rows and scalar turn query results into text, while
 * missing_invoices and broken_invoices return counts.
 */
#include "shop_checks.h"

namespace kilomark::crash {

namespace {

constexpr int kLinesPerInvoice = 3;  // as the crash program writes them

// Every stored invoice: three lines whose sum is its items amount, and cash rows that pay its total.
constexpr const char* kBrokenInvoices =
    "SELECT count(*) FROM invoices i"
    " WHERE (SELECT count(*) FROM invoice_items t WHERE t.invoice_id = i.id) != ?1"
    "    OR i.items_amount != (SELECT COALESCE(SUM(total_amount), 0) FROM invoice_items t WHERE t.invoice_id = i.id)"
    "    OR i.total_amount != (SELECT COALESCE(SUM(amount), 0) FROM transactions x WHERE x.invoice_id = i.id)";

// Joins the first column of every row with "; ", so a lone "ok" row compares equal to "ok" and no
// rows give an empty text.
std::string all_rows(Connection& conn, const char* sql) {
    auto stmt = conn.prepare(sql);
    std::string rows;
    while (stmt.step()) {
        if (!rows.empty()) rows += "; ";
        rows += stmt.is_null(0) ? "NULL" : stmt.text(0);
    }
    return rows;
}

}  // namespace

std::string scalar(Connection& conn, const std::string& sql) {
    auto stmt = conn.prepare(sql);
    // Checking step() first keeps text() from reading a row that does not exist.
    if (!stmt.step() || stmt.is_null(0)) return "";
    return stmt.text(0);
}

std::string whole_database(const std::filesystem::path& file) {
    try {
        Connection conn = Connection::open_existing(file.string());
        const std::string integrity = all_rows(conn, "PRAGMA integrity_check");
        // Integrity is checked before foreign keys, and only the first failing check is reported.
        if (integrity != "ok") return file.filename().string() + ": integrity_check: " + integrity;
        const std::string keys = all_rows(conn, "PRAGMA foreign_key_check");
        if (!keys.empty()) return file.filename().string() + ": foreign_key_check: " + keys;
        return "";
    } catch (const std::exception& e) {
        return file.filename().string() + ": " + e.what();
    }
}

std::string whole_copy(const std::filesystem::path& file) {
    try {
        Connection conn = Connection::open_read_only(file.string());
        const std::string check = all_rows(conn, "PRAGMA quick_check");
        return check == "ok" ? "" : file.filename().string() + ": quick_check: " + check;
    } catch (const std::exception& e) {
        return file.filename().string() + ": " + e.what();
    }
}

std::string schema_version(Connection& conn) { return scalar(conn, "SELECT MAX(version) FROM schema_migrations"); }

std::string copy_of_shop(const std::filesystem::path& file, const std::string& version,
                         const std::set<std::int64_t>& must_hold) {
    // An empty or unreadable copy is reported by quick_check before any query on its tables.
    if (std::string fault = whole_copy(file); !fault.empty()) return fault;
    const std::string name = file.filename().string();
    try {
        Connection conn = Connection::open_read_only(file.string());
        // A NULL maximum comes back as "", which never equals a stored version.
        if (const std::string found = schema_version(conn); found != version) {
            return name + ": schema version " + found + ", the shop's is " + version;
        }
        if (const auto missing = missing_invoices(conn, must_hold)) {
            return name + ": " + std::to_string(missing) + " invoices acknowledged before the copy began are missing";
        }
        return "";
    } catch (const std::exception& e) {
        return name + ": " + e.what();
    }
}

std::int64_t missing_invoices(Connection& conn, const std::set<std::int64_t>& acknowledged) {
    // The table is emptied on each call, so a second call on the same connection counts only its
    // own ids.
    conn.execute("CREATE TEMP TABLE IF NOT EXISTS acknowledged(id INTEGER PRIMARY KEY); DELETE FROM temp.acknowledged;");
    {
        // All inserts share one transaction, and reset() lets the single prepared insert step
        // again for each id.
        Transaction batch(conn);
        auto insert = conn.prepare("INSERT INTO temp.acknowledged(id) VALUES (?1)");
        for (const std::int64_t id : acknowledged) {
            insert.reset();
            insert.bind(1, id);
            insert.step();
        }
        batch.commit();
    }
    // An empty set leaves the table empty, so the count is 0.
    return std::stoll(scalar(conn, "SELECT count(*) FROM temp.acknowledged WHERE id NOT IN (SELECT id FROM invoices)"));
}

std::int64_t broken_invoices(Connection& conn) {
    auto stmt = conn.prepare(kBrokenInvoices);
    // ?1 is the line count each invoice must have; COALESCE makes an invoice with no lines or no
    // payments compare its amounts against 0.
    stmt.bind(1, kLinesPerInvoice);
    stmt.step_row();
    return stmt.int64(0);
}

}  // namespace kilomark::crash
