#pragma once
// Which rows each commit of the program's own connections changed, chained one commit after another, so
// that a list kept at one moment can be brought to the next by reading those rows again and nothing else.
// A commit the chain cannot account for (another program's, a connection of this one that is not
// watched, a migration) leaves a gap: whatever was kept before it is read again whole.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sqlite/connection.h"

namespace kilomark {

// The rows of one table a commit touched: those it wrote (inserted, updated or deleted, by rowid), and
// those its written rows refer to through a foreign key, before or after the write (what a balance, a
// stock or a vehicle's visits sum up over).
struct RowsTouched {
    std::set<std::int64_t> changed, referenced;
};

class Touched {
public:
    const std::set<std::int64_t>& changed(std::string_view table) const;
    const std::set<std::int64_t>& referenced(std::string_view table) const;
    // Changed or referenced.
    std::set<std::int64_t> touched(std::string_view table) const;
    bool any_changed(std::string_view table) const { return !changed(table).empty(); }

    void add_changed(std::string_view table, std::int64_t rowid) { of(table).changed.insert(rowid); }
    void add_referenced(std::string_view table, std::int64_t rowid) { of(table).referenced.insert(rowid); }
    void merge(const Touched& other);
    bool empty() const { return tables_.empty(); }

    // How much each account's balance moved by the money rows written (the balance expression's own
    // terms, old rows taken out and new ones put in); nothing when a written row held a cell the
    // expression would not sum as a whole number.
    const std::optional<std::map<std::int64_t, std::int64_t>>& balance_moves() const { return balance_moves_; }
    void move_balance(std::int64_t account, std::int64_t amount);
    void lose_balance_moves() { balance_moves_.reset(); }

private:
    RowsTouched& of(std::string_view table);
    std::map<std::string, RowsTouched, std::less<>> tables_;
    std::optional<std::map<std::int64_t, std::int64_t>> balance_moves_ = std::map<std::int64_t, std::int64_t>{};
};

// One file's chain of commits, as one long-lived connection on it (the log keeper's) sees them. Its
// position names the data: equal positions mean no commit in between. The chain itself never reads the
// file; its owner passes the data version its connection reads, under one lock with these calls.
//
// Why a commit of another process cannot slip through: SQLite's data version, read on one connection,
// moves when anything was committed since its last reading, but says nothing of how many commits. Each
// watched commit reads it twice: in the commit hook, while the commit holds the file's write lock (no
// other commit can land between that reading and this commit), and in the log hook just after. A move
// of the version is ours only when the reading before it was the commit hook's and that commit has been
// recorded since; any other move (a commit with no hook before it) is a gap. A reading that sees a
// watched commit landed before its log hook has run appends a gap that stands for it, and its rows are
// then not appended again: a list read after that gap already holds them, and a balance moved by them
// twice would be wrong. Left open is only a commit of another process landing in the instant between a
// watched commit and its own log hook.
class ChangeLog {
public:
    using Position = std::uint64_t;

    // A reading of the data version by anyone but a commit's hooks.
    Position observe(std::int64_t data_version);
    // The commit hook's reading; answers the token that names the commit.
    std::uint64_t before_commit(std::int64_t data_version);
    // The commit named `token` has landed, touching `rows` (nothing: rows it could not name, such as a
    // migration's); `data_version` is read after it.
    void after_commit(std::uint64_t token, const std::optional<Touched>& rows, std::int64_t data_version);
    // A reading that failed: whatever happened in between is unknown.
    void lost_track();

    Position position() const { return position_; }
    // Every row touched after `from` up to `to`; nothing when a commit in between is not known or no
    // longer kept.
    std::optional<Touched> between(Position from, Position to) const;

    // How many commits are kept to patch from: a kept list is asked for after every change.
    static constexpr std::size_t kKeptCommits = 64;

private:
    void append(std::optional<Touched> rows);

    Position position_ = 0;
    std::deque<std::optional<Touched>> commits_;  // the newest last; the last is at position_
    bool read_before_ = false;
    std::int64_t last_version_ = 0;
    std::uint64_t awaited_ = 0;  // the commit whose hook read the version last seen, until it is recorded
    bool awaited_recorded_ = false;
    std::uint64_t landed_in_gap_ = 0;  // a commit whose landing a gap was appended for before its rows came
    std::uint64_t tokens_ = 0;
};

// Makes every commit on `conn` tell the chains of its file's log keepers (log_keeper.h) what it
// touched. The checkpoint after a commit (log_checkpoints.h) runs from the same hook.
void watch_changes(Connection& conn);

}  // namespace kilomark
