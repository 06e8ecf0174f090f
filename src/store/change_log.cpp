#include "store/change_log.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "store/log_checkpoints.h"
#include "store/log_keeper.h"

namespace kilomark {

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
    if (!other.balance_moves_) {
        balance_moves_.reset();
        return;
    }
    for (const auto& [account, amount] : *other.balance_moves_) move_balance(account, amount);
}

void Touched::move_balance(std::int64_t account, std::int64_t amount) {
    if (!balance_moves_) return;
    if (__builtin_add_overflow((*balance_moves_)[account], amount, &(*balance_moves_)[account])) balance_moves_.reset();
}

ChangeLog::Position ChangeLog::observe(std::int64_t data_version) {
    const bool moved = read_before_ && data_version != last_version_;
    if (moved && !awaited_recorded_) {
        append(std::nullopt);
        // The awaited commit held the write lock since its hook's reading, so the move is its landing
        // (and maybe more): this gap stands for it, and its rows must not be counted again after it.
        if (awaited_ != 0) landed_in_gap_ = awaited_;
    }
    read_before_ = true;
    last_version_ = data_version;
    // A reading with no move leaves the awaited commit awaited: it has not landed yet.
    if (moved || awaited_recorded_) {
        awaited_ = 0;
        awaited_recorded_ = false;
    }
    return position_;
}

std::uint64_t ChangeLog::before_commit(std::int64_t data_version) {
    observe(data_version);
    awaited_ = ++tokens_;
    return awaited_;
}

void ChangeLog::after_commit(std::uint64_t token, const std::optional<Touched>& rows, std::int64_t data_version) {
    if (token != 0 && token == landed_in_gap_) {
        landed_in_gap_ = 0;  // a gap already stands for it: a list read after the gap holds its rows
    } else {
        append(rows);
        if (token != 0 && token == awaited_) awaited_recorded_ = true;
    }
    observe(data_version);
}

void ChangeLog::lost_track() {
    append(std::nullopt);
    read_before_ = false;
}

void ChangeLog::append(std::optional<Touched> rows) {
    commits_.push_back(std::move(rows));
    ++position_;
    while (commits_.size() > kKeptCommits) commits_.pop_front();
}

std::optional<Touched> ChangeLog::between(Position from, Position to) const {
    if (from > to || to > position_) return std::nullopt;
    const Position oldest = position_ - commits_.size() + 1;  // the position the first kept commit made
    if (from + 1 < oldest) return std::nullopt;
    Touched out;
    for (Position p = from + 1; p <= to; ++p) {
        const auto& rows = commits_[p - oldest];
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
// The money rows' columns the account balance sums, by their place.
struct MoneyColumns {
    int kind = -1, amount = -1, paid = -1, account = -1, to_account = -1;
    bool known() const { return kind >= 0 && amount >= 0 && paid >= 0 && account >= 0 && to_account >= 0; }
};

struct SchemaColumns {
    std::map<std::string, std::vector<ForeignKey>, std::less<>> foreign_keys;
    MoneyColumns money;
};

constexpr const char* kForeignKeys =
    "SELECT m.name, c.cid, f.\"table\" FROM sqlite_schema m, pragma_foreign_key_list(m.name) f,"
    " pragma_table_info(m.name) c WHERE m.type='table' AND c.name=f.\"from\"";

// The foreign keys of a file's schema and its money rows' columns, read once per schema and file.
std::shared_ptr<const SchemaColumns> schema_columns_of(Connection& conn) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const SchemaColumns>> known;
    const char* name = sqlite3_db_filename(conn.handle(), "main");
    auto schema = conn.prepare("PRAGMA schema_version");
    schema.step();
    const std::pair<std::string, std::int64_t> key{name ? name : "", schema.int64(0)};
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.find(key); found != known.end()) return found->second;
    }
    auto keys = std::make_shared<SchemaColumns>();
    auto stmt = conn.prepare(kForeignKeys);
    while (stmt.step()) keys->foreign_keys[stmt.text(0)].push_back({static_cast<int>(stmt.int64(1)), stmt.text(2)});
    auto columns = conn.prepare("SELECT cid, name FROM pragma_table_info('transactions')");
    while (columns.step()) {
        const int place = static_cast<int>(columns.int64(0));
        const std::string name = columns.text(1);
        if (name == "kind") keys->money.kind = place;
        if (name == "amount") keys->money.amount = place;
        if (name == "paid") keys->money.paid = place;
        if (name == "account_id") keys->money.account = place;
        if (name == "to_account_id") keys->money.to_account = place;
    }
    std::lock_guard lock(mutex);
    if (known.size() > 16) known.clear();
    known[key] = keys;
    return keys;
}

// What one connection's current transaction has touched so far, and the commit it is landing.
struct Watch {
    sqlite3* db = nullptr;
    std::string file;  // as SQLite names it
    // Rows the hook saw written, against the rows SQLite counts as changed by statements that finished: a
    // statement that failed after writing rows is undone without a hook, and its balance terms with it.
    std::int64_t rows_writing = 0, rows_landing = 0;
    sqlite3_int64 changes_counted = 0;
    std::shared_ptr<const SchemaColumns> schema;
    Touched writing;
    bool unknown = false;  // a write these records cannot name
    Touched landing;
    bool landing_unknown = false;
    std::vector<CommitWitness> witnesses;
};

sqlite3_value* cell(sqlite3* db, bool old_row, int column) {
    sqlite3_value* value = nullptr;
    const int rc = old_row ? sqlite3_preupdate_old(db, column, &value) : sqlite3_preupdate_new(db, column, &value);
    return rc == SQLITE_OK ? value : nullptr;
}

void note_reference(sqlite3* db, bool old_row, const ForeignKey& key, Touched& into) {
    sqlite3_value* value = cell(db, old_row, key.column);
    if (value && sqlite3_value_type(value) == SQLITE_INTEGER) into.add_referenced(key.parent, sqlite3_value_int64(value));
}

// What one money row adds to its accounts' balances, as account_balance_sql sums it, taken out (`sign`
// -1: the row as it was) or put in (+1: as it is now). A cell the expression would not sum as a whole
// number loses the moves.
void note_balance_terms(sqlite3* db, bool old_row, const MoneyColumns& columns, Touched& into) {
    sqlite3_value* kind = cell(db, old_row, columns.kind);
    sqlite3_value* amount = cell(db, old_row, columns.amount);
    sqlite3_value* paid = cell(db, old_row, columns.paid);
    sqlite3_value* account = cell(db, old_row, columns.account);
    sqlite3_value* to_account = cell(db, old_row, columns.to_account);
    if (!kind || !amount || !paid || !account || !to_account) return into.lose_balance_moves();
    const auto type = [](sqlite3_value* v) { return sqlite3_value_type(v); };
    if (type(paid) != SQLITE_INTEGER) {
        if (type(paid) == SQLITE_NULL) return;  // `paid=1` is never true
        return into.lose_balance_moves();
    }
    if (sqlite3_value_int64(paid) != 1 || type(amount) == SQLITE_NULL) return;
    if (type(amount) != SQLITE_INTEGER || type(kind) != SQLITE_TEXT) return into.lose_balance_moves();
    const std::int64_t value = sqlite3_value_int64(amount);
    if (value == INT64_MIN) return into.lose_balance_moves();
    const std::string_view kind_text(reinterpret_cast<const char*>(sqlite3_value_text(kind)),
                                     static_cast<std::size_t>(sqlite3_value_bytes(kind)));
    const std::int64_t sign = old_row ? -1 : 1;
    if (type(account) == SQLITE_INTEGER) {
        const bool comes_in = kind_text == "income" || kind_text == "receipt";
        into.move_balance(sqlite3_value_int64(account), sign * (comes_in ? value : -value));
    }
    if (type(to_account) == SQLITE_INTEGER && kind_text == "transfer") {
        into.move_balance(sqlite3_value_int64(to_account), sign * value);
    }
}

void on_row_written(void* context, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64 old_rowid,
                    sqlite3_int64 new_rowid) {
    auto& watch = *static_cast<Watch*>(context);
    ++watch.rows_writing;
    if (std::string_view(schema) != "main") return;
    try {
        const std::string_view name(table);
        // A migration changes what the rows mean: everything kept is read again.
        if (name == "schema_migrations") watch.unknown = true;
        const bool has_old = op != SQLITE_INSERT, has_new = op != SQLITE_DELETE;
        if (has_old) watch.writing.add_changed(name, old_rowid);
        if (has_new) watch.writing.add_changed(name, new_rowid);
        if (name == "transactions") {
            if (!watch.schema->money.known()) {
                watch.writing.lose_balance_moves();
            } else {
                if (has_old) note_balance_terms(db, true, watch.schema->money, watch.writing);
                if (has_new) note_balance_terms(db, false, watch.schema->money, watch.writing);
            }
        }
        const auto keys = watch.schema->foreign_keys.find(name);
        if (keys == watch.schema->foreign_keys.end()) return;
        for (const ForeignKey& key : keys->second) {
            if (has_old) note_reference(db, true, key, watch.writing);
            if (has_new) note_reference(db, false, key, watch.writing);
        }
    } catch (...) {
        watch.unknown = true;
    }
}

int on_commit(void* context) {
    auto& watch = *static_cast<Watch*>(context);
    try {
        watch.landing.merge(watch.writing);
        watch.landing_unknown = watch.landing_unknown || watch.unknown;
        watch.rows_landing += watch.rows_writing;
        watch.writing = {};
        watch.unknown = false;
        watch.rows_writing = 0;
        // Holds the write lock: nothing else lands before this commit.
        watch.witnesses = before_commit_on(watch.file.c_str());
    } catch (...) {
        watch.landing_unknown = true;
    }
    return 0;
}

void on_rollback(void* context) {
    auto& watch = *static_cast<Watch*>(context);
    watch.writing = {};
    watch.unknown = false;
    watch.rows_writing = 0;
    watch.rows_landing = 0;
    watch.changes_counted = sqlite3_total_changes64(watch.db);
}

int on_landed(void* context, sqlite3* db, const char* schema, int log_pages) {
    auto& watch = *static_cast<Watch*>(context);
    try {
        if (std::string_view(schema) == "main") {
            const sqlite3_int64 counted = sqlite3_total_changes64(db);
            if (counted - watch.changes_counted != watch.rows_landing) watch.landing.lose_balance_moves();
            watch.changes_counted = counted;
            watch.rows_landing = 0;
            std::optional<Touched> rows;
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
    watch->db = db;
    watch->changes_counted = sqlite3_total_changes64(db);
    const char* file = sqlite3_db_filename(db, "main");
    watch->file = file ? file : "";
    watch->schema = schema_columns_of(conn);
    sqlite3_preupdate_hook(db, on_row_written, watch.get());
    sqlite3_commit_hook(db, on_commit, watch.get());
    sqlite3_rollback_hook(db, on_rollback, watch.get());
    sqlite3_wal_hook(db, on_landed, watch.get());
    conn.keep_with(std::move(watch));
}

}  // namespace kilomark
