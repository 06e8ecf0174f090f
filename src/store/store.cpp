/*
 * Opens SQLite database files with the program's connection settings and brings them to the newest
 * schema. prepare_database_file first looks at an existing file without writing to it and refuses
 * one that records a schema version above newest_schema_version. It then opens the file for
 * writing, switches it to WAL, applies each unrecorded migration in its own transaction and seeds
 * default settings. Applied migrations are recorded by version in schema_migrations, and
 * run_migrations_up_to walks migrations() in order until it passes its bound. Failures reach
 * callers as CommandError with a message naming the step that failed.
 */
#include "store/store.h"

#include "base/clock.h"
#include "base/command_error.h"
#include "sqlite/column_reads.h"
#include "store/change_log.h"
#include "store/log_checkpoints.h"
#include "store/migrations.h"
#include "store/settings.h"

namespace kilomark {

namespace {

// Applied to every connection opened for use: foreign keys on, up to 60 seconds of waiting on a
// locked file, and a negative cache_size, which SQLite reads as kibibytes rather than pages.
constexpr const char* kConnectionPragmas =
    "PRAGMA foreign_keys = ON;"
    "PRAGMA busy_timeout = 60000;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA cache_size = -32000;"
    "PRAGMA temp_store = MEMORY;";

constexpr const char* kCreateMigrationsTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations ("
    " version INTEGER PRIMARY KEY,"
    " applied_at INTEGER NOT NULL)";

constexpr const char* kNewestRecorded = "SELECT MAX(version) FROM schema_migrations";
constexpr const char* kIsApplied = "SELECT EXISTS(SELECT 1 FROM schema_migrations WHERE version = ?1)";
constexpr const char* kRecordMigration = "INSERT INTO schema_migrations(version, applied_at) VALUES (?1, ?2)";

constexpr const char* kConfigureFailed = "پیکربندی پایگاه داده ناموفق بود";
constexpr const char* kVersionCheckFailed = "بررسی نسخه پایگاه داده ناموفق بود";

// For migration 7 this yields the given prefix, then "7", then the fixed failure suffix and
// SQLite's own text.
std::string versioned(const char* before, std::uint64_t version, const SqliteError& error) {
    return std::string(before) + std::to_string(version) + " ناموفق بود: " + error.what();
}

void apply_migration(Connection& conn, const Migration& migration) {
    try {
        // BEGIN IMMEDIATE takes the write lock up front, so the migration's SQL and its row in
        // schema_migrations commit together or not at all.
        conn.execute("BEGIN IMMEDIATE");
    } catch (const SqliteError& e) {
        throw CommandError(format_db_error("شروع مهاجرت ناموفق بود", e));
    }
    try {
        try {
            conn.execute(migration.sql);
        } catch (const SqliteError& e) {
            throw CommandError(versioned("اجرای مهاجرت ", migration.version, e));
        }
        try {
            conn.run(kRecordMigration, static_cast<std::int64_t>(migration.version), now_unix_seconds());
        } catch (const SqliteError& e) {
            throw CommandError(versioned("ثبت مهاجرت ", migration.version, e));
        }
        try {
            conn.execute("COMMIT");
        } catch (const SqliteError& e) {
            throw CommandError(format_migration_commit_error(migration.version, e));
        }
    } catch (const CommandError&) {
        rollback_if_open(conn);
        throw;
    }
}

void refuse_newer_schema(Connection& conn) {
    const auto newest = with_db_error(kVersionCheckFailed, [&] { return read_schema_version(conn); });
    // A table with no rows reads as version 0, which never exceeds the newest version.
    if (newest.value_or(0) > newest_schema_version()) throw NewerSchemaError();
}

constexpr const char* kHasVersions =
    "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations')";

bool exists_beside(const std::filesystem::path& path, const char* suffix) {
    std::error_code ec;
    return std::filesystem::exists(path.native() + suffix, ec);
}

}  // namespace

Connection open_to_look(const std::filesystem::path& path) {
    // A log or journal beside the file holds part of its content, which an immutable look would not see.
    const bool companions = exists_beside(path, "-wal") || exists_beside(path, "-journal");
    try {
        // A read-only open still reads the log beside the file, so content not yet checkpointed is
        // seen.
        if (companions) return Connection::open_read_only(path.string());
        return Connection::open_immutable(path.string());
    } catch (const SqliteError& e) {
        throw CommandError(format_db_error("باز کردن پایگاه داده ناموفق بود", e));
    }
}

std::int64_t recorded_schema_version(Connection& conn) {
    auto has_versions = conn.prepare(kHasVersions);
    // The table's existence is checked first, so a file without schema_migrations reads as version
    // 0 instead of failing on a missing table.
    has_versions.step_row();
    if (!has_versions.boolean(0)) return 0;
    return read_schema_version(conn).value_or(0);
}

void refuse_newer_file(Connection& conn) {
    const auto version = with_db_error(kVersionCheckFailed, [&] { return recorded_schema_version(conn); });
    if (version > newest_schema_version()) throw NewerSchemaError();
}

NewerSchemaError::NewerSchemaError()
    : CommandError("این فایل را نسخه جدیدتری از کیلومارک ساخته است؛ برای باز کردن آن نسخه جدیدتر برنامه را نصب کنید") {}

std::filesystem::path Database::active_file() const {
    return sample_active() ? sample_file() : main_file();
}

Connection open_connection(const std::filesystem::path& path) {
    Connection conn = [&] {
        try {
            return Connection::open(path.string());
        } catch (const SqliteError& e) {
            throw CommandError(format_db_error("باز کردن پایگاه داده ناموفق بود", e));
        }
    }();
    try {
        conn.execute(kConnectionPragmas);
    } catch (const SqliteError& e) {
        throw CommandError(format_db_error(kConfigureFailed, e));
    }
    // Both steps run on each connection before it is handed out; a failure in watch_changes is
    // reported as a configuration failure.
    checkpoint_in_background(conn);
    with_db_error(kConfigureFailed, [&] { watch_changes(conn); });
    return conn;
}

Connection open_active_connection(const Database& db) { return open_connection(db.active_file()); }

// A null flag makes sample_active false, so this Database always resolves to the main file.
Database main_database_of(const std::filesystem::path& data_folder) { return Database{data_folder, nullptr}; }

void prepare_database_file(const std::filesystem::path& path) {
    std::error_code ec;
    // Only an existing file is checked. The look connection is destroyed at the end of this block,
    // before the writable connection is opened.
    if (std::filesystem::exists(path, ec)) {
        Connection look = open_to_look(path);
        refuse_newer_file(look);
    }
    Connection conn = open_connection(path);
    try {
        // journal_mode answers with the mode actually in effect, which can differ from the one
        // requested, so any answer other than "wal" is turned into a failure.
        auto stmt = conn.prepare("PRAGMA journal_mode = WAL;");
        stmt.step_row();
        if (stmt.text_view(0) != "wal") {
            throw SqliteError(SQLITE_ERROR, "journal mode is " + stmt.text(0) + ", not wal");
        }
    } catch (const SqliteError& e) {
        throw CommandError(format_db_error(kConfigureFailed, e));
    }
    run_migrations(conn);
    // Seeds go in only when the key is absent, so reopening a file keeps its saved name and backup
    // destination.
    seed_setting(conn, Setting::tarvo_name, kDefaultBusinessName);
    seed_setting(conn, Setting::backup_destination, "");
}

void run_migrations(Connection& conn) { run_migrations_up_to(conn, newest_schema_version()); }

void run_migrations_up_to(Connection& conn, std::int64_t version) {
    with_db_error("آمادهسازی مهاجرتها ناموفق بود", [&] { conn.execute(kCreateMigrationsTable); });
    // Preparing the check is part of checking: a table of that name from elsewhere, without a version
    // column, is refused with the check's own message rather than a bare SQLite text.
    auto is_applied = with_db_error(kVersionCheckFailed, [&] { return conn.prepare(kIsApplied); });
    // The version check runs before the loop, so a newer file is refused before any migration is
    // applied to it.
    refuse_newer_schema(conn);
    for (const Migration& migration : migrations()) {
        // The walk stops at the first migration above version, which relies on migrations() being
        // sorted by ascending version.
        if (static_cast<std::int64_t>(migration.version) > version) break;
        const bool applied = with_db_error(kVersionCheckFailed, [&] {
            // Reset before binding, so the statement prepared once can be stepped again for each
            // migration.
            is_applied.reset();
            is_applied.bind(1, static_cast<std::int64_t>(migration.version));
            is_applied.step_row();
            return is_applied.boolean(0);
        });
        // Reset again so the finished read does not stay pending while the migration runs on the
        // same connection.
        is_applied.reset();
        if (!applied) apply_migration(conn, migration);
    }
}

std::optional<std::int64_t> read_schema_version(Connection& conn) {
    auto stmt = conn.prepare(kNewestRecorded);
    stmt.step_row();
    return optional_integer_column(stmt, 0);
}

// Takes the last migration's version as the newest, which relies on migrations() being non-empty
// and sorted.
std::int64_t newest_schema_version() { return static_cast<std::int64_t>(migrations().back().version); }

std::string format_migration_commit_error(std::uint64_t version, const SqliteError& error) {
    return versioned("ذخیره مهاجرت ", version, error);
}

}  // namespace kilomark
