/*
 * Records which rows each commit touched, so a reader holding a log position can ask what changed
 * since. Per-connection SQLite hooks (watch_changes) gather changed rowids and the parent rows
 * their foreign keys name into a Watch during a transaction, move them to landing at commit, and
 * report them once the commit reaches the WAL. ChangeLog keeps a bounded queue of commits, each a
 * Touched or an empty slot for a change it cannot name. Foreign key lists are cached per file and
 * schema version.
 */
#include "change_log.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "log_checkpoints.h"
#include "log_keeper.h"

namespace kilomark {

// An unknown table answers a static empty set, so the returned reference stays valid and a read
// adds no entry.
const std::set<std::int64_t>& Touched::changed(std::string_view table) const {
    static const std::set<std::int64_t> none;
    const auto found = tables_.find(table);
    return found == tables_.end() ? none : found->second.changed;
}

const std::set<std::int64_t>& Touched::referenced(std::string_view table) const {
    static const std::set<std::int64_t> none;
    const auto found = tables_.find(table);
    return found == tables_.end() ? none : found->second.referenced;
}

std::set<std::int64_t> Touched::touched(std::string_view table) const {
    std::set<std::int64_t> out = changed(table);
    out.insert(referenced(table).begin(), referenced(table).end());
    return out;
}

RowsTouched& Touched::of(std::string_view table) {
    const auto found = tables_.find(table);
    if (found != tables_.end()) return found->second;
    return tables_.emplace(std::string(table), RowsTouched{}).first->second;
}

void Touched::merge(const Touched& other) {
    for (const auto& [table, rows] : other.tables_) {
        RowsTouched& mine = of(table);
        mine.changed.insert(rows.changed.begin(), rows.changed.end());
        mine.referenced.insert(rows.referenced.begin(), rows.referenced.end());
    }
}

// The version moved since the last reading and no awaited commit was recorded, so some commit went
// unseen: an empty slot is appended so that between() answers unknown across it.
ChangeLog::Position ChangeLog::observe(std::int64_t data_version) {
    if (read_before_ && data_version != last_version_ && !awaited_recorded_) append(std::nullopt);
    read_before_ = true;
    last_version_ = data_version;
    awaited_ = 0;
    awaited_recorded_ = false;
    return position_;
}

std::uint64_t ChangeLog::before_commit(std::int64_t data_version) {
    observe(data_version);
    awaited_ = ++tokens_;
    return awaited_;
}

void ChangeLog::after_commit(std::uint64_t token, const std::optional<Touched>& rows, std::int64_t data_version) {
    append(rows);
    if (token != 0 && token == awaited_) awaited_recorded_ = true;
    // With the awaited commit recorded, this observe sees the new version without adding a gap;
    // before_commit(5) then after_commit(t, rows, 6) appends rows once and no empty slot. Tokens
    // start at 1, so a token of 0 never counts as awaited.
    observe(data_version);
}

void ChangeLog::lost_track() {
    append(std::nullopt);
    // Cleared so that the next observe does not add a second empty slot for the same loss.
    read_before_ = false;
}

void ChangeLog::append(std::optional<Touched> rows) {
    commits_.push_back(std::move(rows));
    ++position_;
    while (commits_.size() > kKeptCommits) commits_.pop_front();
}

std::optional<Touched> ChangeLog::between(Position from, Position to) const {
    if (from > to || to > position_) return std::nullopt;
    // With position_ 10 and 3 kept commits, oldest is 8, held at indexes 0 to 2; between(7, 10)
    // merges commits 8 to 10, while between(6, 10) needs commit 7, which is gone, and answers
    // nullopt. from == to answers an empty Touched.
    const Position oldest = position_ - commits_.size() + 1;  // the position the first kept commit made
    if (from + 1 < oldest) return std::nullopt;
    Touched out;
    for (Position p = from + 1; p <= to; ++p) {
        const auto& rows = commits_[p - oldest];
        // One empty slot makes the whole span unknown.
        if (!rows) return std::nullopt;
        out.merge(*rows);
    }
    return out;
}

namespace {

// A foreign key of a table: its column, and the table it refers to.
struct ForeignKey {
    int column = 0;
    std::string parent;
};
using ForeignKeys = std::map<std::string, std::vector<ForeignKey>, std::less<>>;

// Joins each table's foreign keys with its column list to turn the child column's name into its
// index, which sqlite3_preupdate_old and sqlite3_preupdate_new take.
constexpr const char* kForeignKeys =
    "SELECT m.name, c.cid, f.\"table\" FROM sqlite_schema m, pragma_foreign_key_list(m.name) f,"
    " pragma_table_info(m.name) c WHERE m.type='table' AND c.name=f.\"from\"";

// The foreign keys of a file's schema, read once per schema and file.
std::shared_ptr<const ForeignKeys> foreign_keys_of(Connection& conn) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const ForeignKeys>> known;
    const char* name = sqlite3_db_filename(conn.handle(), "main");
    auto schema = conn.prepare("PRAGMA schema_version");
    schema.step();
    // Keyed by file name (empty when SQLite gives none) and schema version, so a schema change
    // reads the keys again.
    const std::pair<std::string, std::int64_t> key{name ? name : "", schema.int64(0)};
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.find(key); found != known.end()) return found->second;
    }
    auto keys = std::make_shared<ForeignKeys>();
    auto stmt = conn.prepare(kForeignKeys);
    while (stmt.step()) (*keys)[stmt.text(0)].push_back({static_cast<int>(stmt.int64(1)), stmt.text(2)});
    // The lock is not held during the query, so two threads may both read the keys and the later
    // copy replaces the earlier; past 16 entries the whole cache is dropped.
    std::lock_guard lock(mutex);
    if (known.size() > 16) known.clear();
    known[key] = keys;
    return keys;
}

// What one connection's current transaction has touched so far, and the commit it is landing.
struct Watch {
    std::string file;  // as SQLite names it
    std::shared_ptr<const ForeignKeys> foreign_keys;
    Touched writing;
    bool unknown = false;  // a write these records cannot name
    Touched landing;
    bool landing_unknown = false;
    std::vector<CommitWitness> witnesses;
};

void note_reference(sqlite3* db, bool old_row, const ForeignKey& key, Touched& into) {
    sqlite3_value* value = nullptr;
    const int rc = old_row ? sqlite3_preupdate_old(db, key.column, &value) : sqlite3_preupdate_new(db, key.column, &value);
    // Only integer values are noted; NULL or any other type names no parent row.
    if (rc == SQLITE_OK && value && sqlite3_value_type(value) == SQLITE_INTEGER) {
        into.add_referenced(key.parent, sqlite3_value_int64(value));
    }
}

void on_row_written(void* context, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64 old_rowid,
                    sqlite3_int64 new_rowid) {
    auto& watch = *static_cast<Watch*>(context);
    if (std::string_view(schema) != "main") return;
    try {
        const std::string_view name(table);
        // A migration changes what the rows mean: everything kept is read again.
        if (name == "schema_migrations") watch.unknown = true;
        // An UPDATE has both images, so when it moves a row to a new rowid, both rowids are noted.
        const bool has_old = op != SQLITE_INSERT, has_new = op != SQLITE_DELETE;
        if (has_old) watch.writing.add_changed(name, old_rowid);
        if (has_new) watch.writing.add_changed(name, new_rowid);
        const auto keys = watch.foreign_keys->find(name);
        if (keys == watch.foreign_keys->end()) return;
        for (const ForeignKey& key : keys->second) {
            if (has_old) note_reference(db, true, key, watch.writing);
            if (has_new) note_reference(db, false, key, watch.writing);
        }
    } catch (...) {
        // No exception may leave a callback into SQLite; a failure to record turns into a write
        // these records cannot name.
        watch.unknown = true;
    }
}

int on_commit(void* context) {
    auto& watch = *static_cast<Watch*>(context);
    try {
        // Merged, not replaced, so rows of a commit whose landing was not yet reported go out with
        // the next report.
        watch.landing.merge(watch.writing);
        watch.landing_unknown = watch.landing_unknown || watch.unknown;
        watch.writing = {};
        watch.unknown = false;
        // Holds the write lock: nothing else lands before this commit.
        watch.witnesses = before_commit_on(watch.file.c_str());
    } catch (...) {
        watch.landing_unknown = true;
    }
    // A nonzero answer would turn the commit into a rollback.
    return 0;
}

void on_rollback(void* context) {
    auto& watch = *static_cast<Watch*>(context);
    watch.writing = {};
    watch.unknown = false;
}

int on_landed(void* context, sqlite3* db, const char* schema, int log_pages) {
    auto& watch = *static_cast<Watch*>(context);
    try {
        if (std::string_view(schema) == "main") {
            std::optional<Touched> rows;
            // An unnamed write reports nullopt, so readers treat this commit as a gap.
            if (!watch.landing_unknown) rows = std::move(watch.landing);
            after_commit_on(watch.witnesses, rows);
            watch.landing = {};
            watch.landing_unknown = false;
            watch.witnesses.clear();
        }
    } catch (...) {
        // The keepers' next reading finds the version moved without a recorded commit: a gap.
    }
    return checkpoint_after_commit(db, schema, log_pages);
}

}  // namespace

void watch_changes(Connection& conn) {
    auto watch = std::make_shared<Watch>();
    sqlite3* db = conn.handle();
    const char* file = sqlite3_db_filename(db, "main");
    watch->file = file ? file : "";
    watch->foreign_keys = foreign_keys_of(conn);
    // SQLite keeps one hook of each kind per connection, so each call replaces an earlier one; all
    // four share this Watch through its raw pointer.
    sqlite3_preupdate_hook(db, on_row_written, watch.get());
    sqlite3_commit_hook(db, on_commit, watch.get());
    sqlite3_rollback_hook(db, on_rollback, watch.get());
    sqlite3_wal_hook(db, on_landed, watch.get());
    conn.keep_with(std::move(watch));
}

}  // namespace kilomark
