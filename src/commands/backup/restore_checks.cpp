/*
 * Checks a chosen backup file, starting with its first bytes read through a descriptor of its own.
 * The rest runs on a read-only SQLite connection: the core tables, the recorded schema version,
 * integrity, the version's full table set, its exact schema and, for older versions, the row
 * limits. A database error during these reads becomes a CommandError with the backup-read
 * sentence. A missing table or version becomes the not-this-program sentence.
 */
#include "commands/backup/restore_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/command_error.h"
#include "checks/integrity_check.h"
#include "checks/row_check.h"
#include "checks/schema_check.h"
#include "commands/backup/schema_tables.h"
#include "sqlite/column_reads.h"
#include "store/store.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

// The array holds the 15 visible characters plus the closing zero. Since memcmp compares all 16
// bytes, the file must carry that zero byte too.
constexpr char kSqliteHeader[16] = "SQLite format 3";  // with its closing zero byte: 16 bytes
constexpr const char* kBackupReadFailed = "خواندن نسخه پشتیبان ناموفق بود";
constexpr const char* kNotThisProgram = "این فایل نسخه پشتیبان این برنامه نیست";

constexpr const char* kCountCoreTables =
    "SELECT COUNT(*) FROM sqlite_master WHERE type='table' "
    "AND name IN ('tarvo_settings','backup_history','schema_migrations')";
constexpr const char* kHasTable = "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1)";

// Reads up to 16 bytes; false when the file cannot be opened or read, or is shorter.
bool read_header(const fs::path& source, char (&header)[16]) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        // A read interrupted by a signal is retried. End of file or any other error stops the
        // loop, which leaves got short and the result false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == sizeof header;
}

template <typename Read>
auto reading_backup(Read&& read) {
    return with_db_error(kBackupReadFailed, std::forward<Read>(read));
}

}  // namespace

void check_sqlite_header(const fs::path& source) {
    char header[16];
    if (!read_header(source, header)) throw CommandError("فایل انتخابی قابل خواندن نیست");
    if (std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
        throw CommandError("فایل انتخابی یک پایگاه داده معتبر نیست");
    }
}

Connection open_backup_source(const fs::path& source) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(source, ec);
    Connection conn = with_db_error("باز کردن نسخه پشتیبان ناموفق بود", [&] {
        // A path that cannot be made absolute is raised as SQLite's cannot-open error, so the
        // owner gets the same sentence as for a failed open.
        if (ec) throw SqliteError(SQLITE_CANTOPEN, ec.message());
        return Connection::open_read_only(absolute.string());
    });
    sqlite3_busy_timeout(conn.handle(), 5000);
    return conn;
}

void require_core_tables(Connection& backup) {
    const std::int64_t count = reading_backup([&] {
        auto stmt = backup.prepare(kCountCoreTables);
        stmt.step_row();
        return integer_column(stmt, 0);
    });
    // COUNT over the three-name IN list yields 0 to 3, so anything below 3 means at least one core
    // table is missing.
    if (count < 3) throw CommandError(kNotThisProgram);
}

std::int64_t read_backup_version(Connection& backup) {
    const auto version = reading_backup([&] { return read_schema_version(backup); });
    if (!version) throw CommandError(kNotThisProgram);
    return *version;
}

void require_complete_backup(Connection& backup, std::int64_t version) {
    const bool intact = reading_backup([&] { return passes_integrity_check(backup); });
    if (!intact) throw CommandError("فایل نسخه پشتیبان آسیب دیده است");

    const auto tables = tables_of_schema_version(version);
    const bool complete = reading_backup([&] {
        auto has_table = backup.prepare(kHasTable);
        return std::all_of(tables.begin(), tables.end(), [&](const std::string& table) {
            // One prepared statement is reset and rebound for each table. all_of stops at the
            // first table that is absent.
            has_table.reset();
            has_table.bind(1, table);
            has_table.step_row();
            return boolean_column(has_table, 0);
        });
    });
    if (!complete) throw CommandError(kNotThisProgram);

    // Before a migration reads or writes a row: a trigger the file brought would run on every row a
    // migration updates, and a row outside the limits could fail a migration with the database's words.
    require_schema_of_its_version(backup, kSchemaRefused);
    // A file already at the newest version skips the row check, because no migration will run on
    // it.
    if (version < newest_schema_version()) require_rows_within_limits(backup, kRowsRefused);
}

}  // namespace kilomark
