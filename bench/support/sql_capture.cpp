/*
 * Registers an SQLite auto-extension so that every connection opened afterwards gets a statement
 * trace. While a SqlCapture lives, the trace appends each statement's expanded text to a list
 * guarded by a mutex. replay_statements then runs that list on its own connection, stepping every
 * row and reading every column, so the time measured is SQLite's alone.
 */
#include "sql_capture.h"

#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

namespace kilomark::bench {

namespace {

// Shared by every SqlCapture: the mutex guards both the list and the flag, because traces fire on
// whatever thread runs the statement.
std::mutex mutex;
std::vector<std::string> captured;
bool capturing = false;

// Only statement-start events are recorded. sqlite3_expanded_sql fills bound parameters into the
// text, and when it returns null the statement is skipped.
int on_trace(unsigned type, void*, void* statement, void*) {
    if (type != SQLITE_TRACE_STMT) return 0;
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql) {
        std::lock_guard lock(mutex);
        // The flag is checked here because cancelling the auto-extension affects only connections
        // opened later. Connections opened during a capture keep their trace, and this check is
        // what stops them recording.
        if (capturing) captured.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}

// Runs for each connection opened while the extension is registered and attaches the trace with no
// context pointer.
int attach_trace(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_trace, nullptr);
    return SQLITE_OK;
}

using EntryPoint = void (*)();

}  // namespace

SqlCapture::SqlCapture() {
    std::lock_guard lock(mutex);
    // A new capture starts empty, so statements from an earlier capture are dropped.
    captured.clear();
    capturing = true;
    // The cast gives sqlite3_auto_extension the generic entry-point type it expects. SQLite calls
    // the function back with the real arguments.
    sqlite3_auto_extension(reinterpret_cast<EntryPoint>(attach_trace));
}

SqlCapture::~SqlCapture() {
    sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(attach_trace));
    std::lock_guard lock(mutex);
    capturing = false;
}

std::vector<std::string> SqlCapture::statements() const {
    std::lock_guard lock(mutex);
    // Returns a copy taken under the lock, so tracing can go on while the caller reads it.
    return captured;
}

std::size_t replay_statements(const std::string& path, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    // NOMUTEX because this connection is used on one thread. sqlite3_close on the failure path
    // frees the handle, which SQLite may allocate even when opening fails.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    std::size_t values = 0;
    for (const std::string& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            std::string error = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(error + " in " + sql);
        }
        // A step error ends the loop just as completion does, and the statement is still
        // finalized.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    // An integer counts when it is non-zero, and text or a blob counts when it is
                    // non-empty. NULL and floats reach the default case and always count. For
                    // example, a row (0, 'a', NULL) adds 2.
                    case SQLITE_INTEGER: values += sqlite3_column_int64(stmt, c) != 0; break;
                    case SQLITE_TEXT: values += sqlite3_column_bytes(stmt, c) > 0; break;
                    case SQLITE_BLOB: values += sqlite3_column_bytes(stmt, c) > 0; break;
                    default: ++values;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return values;
}

}  // namespace kilomark::bench
