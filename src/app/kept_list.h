#pragma once
// A list reply that depends on the stored rows only, kept between calls and brought up to date from the
// rows each commit touched.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "app/app.h"
#include "base/reply.h"
#include "records/json_text.h"
#include "store/store.h"

namespace kilomark {

// The one read of the active file a kept list's build or patch makes, opened on first use: a read
// transaction whose snapshot is taken at the version `at` the list is read for. The keeper's version is
// read again once the snapshot is taken; when it moved, a commit landed between the two and the rows
// would hold what the version does not, so the read is refused with KeptReadMoved. Without `at` (a list
// read afresh and not kept), a snapshot of any moment.
class ListRead {
public:
    ListRead(std::filesystem::path file, const LogKeeper& keeper, std::optional<FileVersion> at)
        : file_(std::move(file)), keeper_(keeper), at_(at) {}
    Connection& conn() {
        if (!conn_) {
            conn_.emplace(open_connection(file_));
            snapshot_.emplace(*conn_);
            conn_->execute("SELECT 1 FROM sqlite_schema LIMIT 1");  // the first read takes the snapshot
            if (at_ && keeper_.version_of(file_) != at_) {
                snapshot_.reset();
                conn_.reset();
                throw KeptReadMoved{};
            }
        }
        return *conn_;
    }

private:
    std::filesystem::path file_;
    const LogKeeper& keeper_;
    std::optional<FileVersion> at_;
    std::optional<Connection> conn_;
    std::optional<ReadSnapshot> snapshot_;  // declared after the connection: ended before it closes
};

// The kept part of `slot` for `argument`: as kept when the active file is unchanged, patched by
// `patch(reads, kept, touched)` after commits the chain relates, else what `build(conn)` reads; every
// row from the one snapshot of the version the part is kept at.
template <typename T, typename Build, typename Patch>
std::shared_ptr<const T> kept_part(App& app, KeptAnswer<T>& slot, std::int64_t argument, Build&& build, Patch&& patch) {
    const std::filesystem::path file = app.database().active_file();
    const LogKeeper& keeper = app.log_keeper();
    return slot.get(
        argument, [&] { return keeper.version_of(file); },
        [&](const FileVersion& from, const FileVersion& to) { return keeper.changes_between(from, to); },
        [&](const std::optional<FileVersion>& at) {
            ListRead reads(file, keeper, at);
            return build(reads.conn());
        },
        [&](const T& kept, const Touched& touched, const FileVersion& at) {
            ListRead reads(file, keeper, at);
            return patch(reads, kept, touched);
        });
}

// Patches kept records: every record of `groups` read again by `read_group(conn, group)`, which appends
// the group's records in list order.
template <typename ReadGroup>
std::optional<std::shared_ptr<const KeptRecords>> patch_groups(ListRead& reads, const KeptRecords& kept,
                                                               const std::set<std::int64_t>& groups, ReadGroup&& read_group) {
    if (groups.empty()) return std::shared_ptr<const KeptRecords>();
    std::vector<KeptRecordPtr> read;
    for (const std::int64_t group : groups) read_group(reads.conn(), group, read);
    return kept.patched(groups, std::move(read));
}

// Appends the record `make(row)` of the row `sql` reads with `id` bound, if it reads one.
template <typename Make>
void read_one_record(Connection& conn, const std::string& sql, std::int64_t id, std::vector<KeptRecordPtr>& into, Make&& make) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, id);
    if (stmt.step()) into.push_back(make(stmt));
}

// The reply of a list kept as records, a content of the list whose versions are `versions`.
inline Reply kept_records_reply(std::shared_ptr<const KeptRecords> kept, ListVersions& versions) {
    auto text = [kept] { return kept->text_with({}); };
    return Reply::kept_records(std::move(kept), std::move(text)).versioned_by(versions);
}

// A list whose records each stand for one row of `table`, read again when the commits touched that row.
template <typename BuildRecords, typename ReadOne>
Reply kept_rows_reply(App& app, KeptAnswer<KeptRecords>& slot, ListVersions& versions, const char* table,
                      BuildRecords&& build, ReadOne&& read_one) {
    auto kept = kept_part(app, slot, 0, [&](Connection& conn) { return KeptRecords(build(conn)); },
                          [&](ListRead& reads, const KeptRecords& records, const Touched& touched) {
                              return patch_groups(reads, records, touched.touched(table), read_one);
                          });
    return kept_records_reply(std::move(kept), versions);
}

// A short list kept as its text and read whole again after a commit that touched a row of `touched_tables`
// or changed one of `changed_tables`; `argument`: what it was asked for (a last day).
template <typename Build>
Reply kept_text_reply(App& app, KeptAnswer<std::string>& slot, ListVersions& versions, std::int64_t argument,
                      std::initializer_list<const char*> touched_tables, std::initializer_list<const char*> changed_tables,
                      Build&& build) {
    auto kept = kept_part(app, slot, argument, build,
                          [&](ListRead&, const std::string&, const Touched& touched) -> KeptAnswer<std::string>::Patched {
                              for (const char* table : touched_tables) {
                                  if (!touched.changed(table).empty() || !touched.referenced(table).empty()) return std::nullopt;
                              }
                              for (const char* table : changed_tables) {
                                  if (touched.any_changed(table)) return std::nullopt;
                              }
                              return std::shared_ptr<const std::string>();
                          });
    return Reply::kept(std::move(kept)).versioned_by(versions);
}

// The records `sql` reads with `values` bound, each as `write` writes its row; `record_of(text)` makes a
// record of the text (its group, place and shown rows).
template <typename Write, typename RecordOf>
std::vector<KeptRecordPtr> query_records(Connection& conn, const std::string& sql, std::initializer_list<std::int64_t> values,
                                         Write&& write, RecordOf&& record_of) {
    auto stmt = conn.prepare(sql);
    int index = 0;
    for (const std::int64_t value : values) stmt.bind(++index, value);
    std::vector<KeptRecordPtr> records;
    while (stmt.step()) {
        JsonText out;
        write(out, stmt);
        records.push_back(record_of(out.take()));
    }
    return records;
}

}  // namespace kilomark
