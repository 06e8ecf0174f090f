/*
 * Implements the SQLite wrappers. Every open variant ends in open_with_flags; binds and steps turn
 * failure codes into SqliteError through Connection::throw_last_error; and the two transaction
 * guards roll back in their destructors. A Statement keeps a pointer to the Connection that
 * prepared it so it can report errors, so the statement must not outlive that connection.
 */
#include "connection.h"

#include <fcntl.h>
#include <unistd.h>

namespace kilomark {

namespace {

// SQLite would create a missing file readable by every account (its built-in 0644): it is made first
// for its owner alone. An existing file, a name SQLite reads as a URI or as memory, a path holding a NUL
// (refused whole, never shortened) and a failure (reported by SQLite's own open) are left to SQLite.
void create_private_file(const std::string& path) {
    // For example, ":memory:" and "file:x.db" return here untouched and are left for SQLite to
    // interpret.
    if (path.empty() || path.starts_with("file:") || path.starts_with(":memory:") ||
        path.find('\0') != std::string::npos) {
        return;
    }
    // Because of O_EXCL, an existing file is never touched and its mode is kept; O_NOFOLLOW
    // refuses a symbolic link in the last path component. The descriptor is closed at once, and a
    // failure is left for SQLite's open to report. The 0600 mode is still reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

Connection Connection::open(const std::string& path) {
    create_private_file(path);
    return open_with_flags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
}

Connection Connection::open_read_only(const std::string& path) {
    return open_with_flags(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

namespace {

// The path as an SQLite URI: every byte but letters, digits and "/-._" percent-encoded.
std::string file_uri(const std::string& path) {
    // For example, "/tmp/a b.db" becomes "file:/tmp/a%20b.db". Encoding '?' and '#' keeps
    // "?immutable=1" as the URI's only query.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        }
    }
    return uri;
}

}  // namespace

Connection Connection::open_immutable(const std::string& path) {
    // Checked here because the URI form would turn a NUL into "%00" and hide it from
    // open_with_flags.
    if (path.find('\0') != std::string::npos) throw SqliteError(SQLITE_CANTOPEN, "path contains a NUL character");
    return open_with_flags(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
}

Connection Connection::open_existing(const std::string& path) {
    return open_with_flags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

Connection Connection::open_with_flags(const std::string& path, int flags) {
    // c_str() would end the path at the first NUL, so such a path is refused whole.
    if (path.find('\0') != std::string::npos) {
        throw SqliteError(SQLITE_CANTOPEN, "path contains a NUL character");
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when the open fails, so its message and errno are
        // read before it is closed.
        std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int system_errno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw SqliteError(rc, text, system_errno);
    }
    // Turns on extended result codes, so every later error carries SQLite's extended code.
    sqlite3_extended_result_codes(db, 1);
    return Connection(db);
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The old handle is closed before the old companion is released by the assignment below,
        // so hooks never point at freed memory.
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        companion_ = std::move(other.companion_);
    }
    return *this;
}

// Members are destroyed after this body, so companion_ is freed only after the close.
Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::throw_last_error() const {
    throw SqliteError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), sqlite3_system_errno(db_));
}

void Connection::execute(const char* sql) {
    char* message = nullptr;
    // SQLite allocates the message; it is copied and then freed. SQLite's generic text for the
    // code is used when there is no message.
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(rc, text, sqlite3_system_errno(db_));
    }
}

Statement Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The size is passed, so the SQL need not be NUL-terminated. Only the first statement is
    // prepared.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) throw_last_error();
    return Statement(stmt, *this);
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) conn_->throw_last_error();
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may die as soon as bind returns.
    check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob must stay a blob, not NULL, so give SQLite a valid pointer.
    static const std::uint8_t empty = 0;
    const void* data = bytes.empty() ? &empty : bytes.data();
    check(sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Every other code, busy included, throws.
    conn_->throw_last_error();
}

void Statement::step_row() {
    if (!step()) throw SqliteError(kNoRowsCode, kNoRowsText);
}

void Statement::reset() {
    // The bindings are cleared after the reset, so the next run starts with every parameter NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::text_view(int column) const {
    // The text is fetched before its byte count, so the count matches the converted text. A NULL
    // value gives an empty view.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

std::string Statement::text(int column) const { return std::string(text_view(column)); }

std::vector<std::uint8_t> Statement::blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    // A NULL value or a zero-length blob comes back as a null pointer and so gives an empty
    // vector.
    if (!data) return {};
    return std::vector<std::uint8_t>(data, data + size);
}

// If BEGIN fails, the constructor throws, and no destructor runs for this guard.
Transaction::Transaction(Connection& conn) : conn_(conn) { conn_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!done_) rollback_if_open(conn_);
}

void Transaction::commit() {
    conn_.execute("COMMIT");
    // done_ is set only after COMMIT succeeds, so a COMMIT that throws still leads to the rollback
    // in the destructor.
    done_ = true;
}

// began_ is decided before BEGIN, from whether a transaction was already open.
ReadSnapshot::ReadSnapshot(Connection& conn) : conn_(conn), began_(!conn.in_transaction()) {
    if (began_) conn_.execute("BEGIN");
}

ReadSnapshot::~ReadSnapshot() {
    if (began_) rollback_if_open(conn_);
}

void rollback_if_open(Connection& conn) noexcept {
    if (!conn.in_transaction()) return;
    // The result is discarded, which keeps this function noexcept inside destructors.
    sqlite3_exec(conn.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace kilomark
