/*
 * Builds shop files at an older schema version so tests can open them as an older program left
 * them. write_file_at_version replays the migrations up to a version and records each one.
 * take_back_to_version uses it to build a fresh older file, attaches the current file as "newer",
 * copies every table's rows through the columns both files share, and then renames the older file
 * over the current one. version_before_migration_with turns a piece of migration SQL into a
 * version number, so tests need not hardcode versions.
 */
#include "older_versions.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "store/migrations.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark::testing {

namespace fs = std::filesystem;

void write_file_at_version(const fs::path& path, std::uint64_t version) {
    auto conn = open_connection(path);
    conn.execute("PRAGMA journal_mode = WAL;");
    // The bookkeeping table is made by hand before any migration, and every row recorded below
    // gets applied_at fixed at 1.
    conn.execute("CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    for (const auto& m : migrations()) {
        // The break relies on migrations() being in ascending version order; a version of 0
        // applies nothing.
        if (m.version > version) break;
        conn.execute(m.sql);
        conn.run("INSERT INTO schema_migrations(version, applied_at) VALUES (?1, 1)", static_cast<std::int64_t>(m.version));
    }
}

std::uint64_t version_before_migration_with(std::string_view text) {
    for (const auto& m : migrations()) {
        // The first matching migration wins, so a match in migration 1 gives 0.
        if (std::string_view(m.sql).find(text) != std::string_view::npos) return m.version - 1;
    }
    throw std::logic_error("no migration holds " + std::string(text));
}

namespace {

std::string quoted_name(const std::string& name) { return "\"" + name + "\""; }

// The columns `table` has in both files, in the older file's order, as a list for a query.
std::string shared_columns(Connection& conn, const std::string& table) {
    std::string list;
    // The join on name keeps only columns present in both files, in the older file's order: older
    // (id, name) and newer (id, name, phone) give "id", "name" quoted.
    for (const auto& name : column(conn, "SELECT o.name FROM pragma_table_info('" + table + "', 'main') o JOIN "
                                         "pragma_table_info('" + table + "', 'newer') n USING (name) ORDER BY o.cid")) {
        list += (list.empty() ? "" : ", ") + quoted_name(name);
    }
    return list;
}

}  // namespace

void take_back_to_version(const fs::path& path, std::uint64_t version) {
    const fs::path older = path.string() + ".older";
    // Any leftover file from an earlier run is removed first, so write_file_at_version starts from
    // an empty file.
    fs::remove(older);
    write_file_at_version(older, version);
    {
        auto conn = open_connection(older);
        // Turned off so tables can be refilled in name order without references to tables not yet
        // filled being refused.
        conn.execute("PRAGMA foreign_keys = OFF;");
        conn.run("ATTACH DATABASE ?1 AS newer", path.string());
        // All tables are refilled in one transaction; a throw leaves it uncommitted and the
        // current file untouched.
        conn.execute("BEGIN");
        // Only the older schema's own tables are refilled, and schema_migrations is skipped, so
        // the file keeps the older version's migration records.
        for (const auto& table : column(conn, "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name NOT "
                                              "LIKE 'sqlite_%' AND name <> 'schema_migrations' ORDER BY name")) {
            const std::string columns = shared_columns(conn, table);
            try {
                // The DELETE drops the rows the older migrations wrote, leaving only the newer
                // file's rows.
                conn.execute(("DELETE FROM main." + quoted_name(table) + "; INSERT INTO main." + quoted_name(table) + "(" + columns + ") SELECT " + columns +
                              " FROM newer." + quoted_name(table))
                                 .c_str());
            } catch (const std::exception& e) {
                throw std::runtime_error("the rows of table " + table + " do not fit the schema of version " +
                                         std::to_string(version) + ": " + e.what());
            }
        }
        conn.execute("COMMIT");
        conn.execute("DETACH DATABASE newer");
    }
    // The current file's WAL and shared-memory files are removed so they are not paired with the
    // renamed file.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path.string() + suffix);
    fs::rename(older, path);
}

}  // namespace kilomark::testing
