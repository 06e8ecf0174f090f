#pragma once
// A thin RAII layer over SQLite's C interface: a connection closes in its destructor, a statement
// finalizes in its destructor, a transaction rolls back in its destructor unless committed.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilomark {

// A failure reported by SQLite; what() is SQLite's own error text. system_errno() is the operating
// system's error behind an I/O or open failure (0 when there was none).
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& text, int system_errno = 0)
        : std::runtime_error(text), code_(code), system_errno_(system_errno) {}
    int code() const { return code_; }
    int system_errno() const { return system_errno_; }

private:
    int code_;
    int system_errno_;
};

// The store's error when a query that must answer a row answers none.
inline constexpr const char* kNoRowsText = "Query returned no rows";
inline constexpr int kNoRowsCode = SQLITE_NOTFOUND;

class Statement;

class Connection {
public:
    // Opens (creating when missing) with URI names, no per-connection mutex and extended result codes. A
    // file it creates is readable by its owner alone, and so are the journal, log and shared-memory files
    // SQLite makes beside it (they take the file's own permissions).
    static Connection open(const std::string& path);
    // Opens an existing file read-only and without asking for URI names; nothing is created. SQLite
    // builds with URI names on by default still read a name that begins with "file:" as a URI, so
    // callers that must rule that out pass an absolute path.
    static Connection open_read_only(const std::string& path);
    // Opens an existing file read-only as immutable: no lock is taken and nothing is written to it or
    // beside it, and a log beside it is not read. The path is passed as a URI of its own, so any name
    // works.
    static Connection open_immutable(const std::string& path);
    // Opens an existing file read-write, without URI names; nothing is created.
    static Connection open_existing(const std::string& path);

    Connection(Connection&& other) noexcept
        : db_(std::exchange(other.db_, nullptr)), companion_(std::move(other.companion_)) {}
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs one or more statements separated by semicolons.
    void execute(const char* sql);
    Statement prepare(std::string_view sql);

    // Prepares, binds the arguments as ?1, ?2, ... and steps to the end.
    template <typename... Args>
    void run(std::string_view sql, const Args&... args);

    std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    bool in_transaction() const { return db_ && !sqlite3_get_autocommit(db_); }
    sqlite3* handle() const { return db_; }
    // Keeps `companion` (what the connection's hooks point at) until the connection has closed.
    void keep_with(std::shared_ptr<void> companion) { companion_ = std::move(companion); }

    [[noreturn]] void throw_last_error() const;

private:
    static Connection open_with_flags(const std::string& path, int flags);
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
    std::shared_ptr<void> companion_;  // declared after db_: freed after the close in ~Connection
};

class Statement {
public:
    Statement(Statement&& other) noexcept
        : stmt_(std::exchange(other.stmt_, nullptr)), conn_(other.conn_) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, std::nullopt_t);
    Statement& bind_blob(int index, std::span<const std::uint8_t> bytes);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, std::nullopt);
    }
    // The index of the named parameter (":plate"), 0 when the statement has none of that name.
    int parameter_index(const char* name) const { return sqlite3_bind_parameter_index(stmt_, name); }
    // Binds a named parameter; a name the statement lacks is a fault of the program (std::logic_error).
    template <typename T>
    Statement& bind(const char* name, const T& value) {
        const int index = parameter_index(name);
        if (index == 0) throw std::logic_error(std::string("no parameter ") + name);
        return bind(index, value);
    }
    template <typename... Args>
    Statement& bind_all(const Args&... args) {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Advances to the next row; false when the statement is done.
    bool step();
    // Steps once and fails with the no-rows error when there is no row.
    void step_row();
    void reset();

    bool is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool boolean(int column) const { return int64(column) != 0; }
    std::string text(int column) const;
    std::string_view text_view(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, const Connection& conn) : stmt_(stmt), conn_(&conn) {}
    void check(int rc) const;
    sqlite3_stmt* stmt_;
    const Connection* conn_;
};

template <typename... Args>
void Connection::run(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    stmt.bind_all(args...);
    while (stmt.step()) {
    }
}

// A write transaction: "BEGIN IMMEDIATE" at construction, so that a second writer waits on the busy
// timeout instead of failing when a read lock would have to be upgraded; "ROLLBACK" at destruction
// unless commit() ran, issued only while a transaction is still open, its own failure ignored.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Connection& conn_;
    bool done_ = false;
};

// A read of several statements from one moment of the file: "BEGIN" at construction (the first read
// takes the snapshot; a write committed by another connection afterwards is not seen), ended at
// destruction. On a connection inside a transaction already it reads within that one and ends nothing.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& conn);
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    ~ReadSnapshot();

private:
    Connection& conn_;
    bool began_;
};

// Issues "ROLLBACK" when the connection is still inside a transaction; ignores its failure.
void rollback_if_open(Connection& conn) noexcept;

}  // namespace kilomark
