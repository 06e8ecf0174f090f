/*
 * Gives each distinct content of a list a version, and answers a page that holds an older version
 * with only the steps from it. answer runs under the mutex: it builds ReplyRows for the reply,
 * reusing the last ones when the source or text is the same object. It then finds or records the
 * content by its row hashes in a short list ordered most recent first, and diffs the held content
 * against the current one. When the current content was patched directly from the held one, the
 * diff follows the patch's ListEdit; otherwise it matches hashes.
 */
#include "kept/kept_versions.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <unordered_map>

#include "base/reply.h"

namespace kilomark {

namespace {

// Shared by every list, so a version held for one list never names a content of another.
std::atomic<ListVersion> last_version{0};

// A cheap filter used before record compares two hash vectors in full; equal vectors always give
// equal digests.
std::uint64_t digest_of(const std::vector<std::uint64_t>& hashes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(hashes.data()), hashes.size() * sizeof(std::uint64_t)));
}

// Steps are (start, count) pairs, and a start of -1 stands for rows sent with the answer. A held
// position extends the last pair when it continues that run, and -1 extends a -1 pair. From [3,
// 2], adding 5 gives [3, 3], then 7 gives [3, 3, 7, 1], then -1 twice gives [3, 3, 7, 1, -1, 2].
void add_step(ListSteps& steps, std::int64_t start, std::int64_t count = 1) {
    const std::size_t n = steps.size();
    const bool continues = n >= 2 && (start < 0 ? steps[n - 2] < 0 : steps[n - 2] >= 0 && steps[n - 2] + steps[n - 1] == start);
    if (continues) {
        steps[n - 1] += count;
    } else {
        steps.push_back(start);
        steps.push_back(count);
    }
}

}  // namespace

// Empty text, any other character, or a value out of range gives 0, which is never issued as a
// version.
ListVersion held_version(std::string_view text) {
    ListVersion version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    return error == std::errc() && end == text.data() + text.size() ? version : 0;
}

// Each current record is matched to a held record with the same hash, wherever it stands; a record
// with no match is sent. For held [A, B, C] and now [A, C, D], the steps are [0, 1, 2, 1, -1, 1]
// and position 2 is sent.
ListChanges changes_between(const std::vector<std::uint64_t>& held, const std::vector<std::uint64_t>& now) {
    std::unordered_map<std::uint64_t, std::size_t> held_at;
    held_at.reserve(held.size());
    for (std::size_t i = held.size(); i-- > 0;) held_at[held[i]] = i;  // equal records: the first
    ListChanges changes;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const auto found = held_at.find(now[i]);
        if (found != held_at.end()) {
            add_step(changes.steps, static_cast<std::int64_t>(found->second));
        } else {
            add_step(changes.steps, -1);
            changes.sent.push_back(i);
        }
    }
    return changes;
}

// Walks the current records (`at`) and the held ones (`from`) side by side, and needs the edit's
// positions in rising order. Added positions are sent, removed held positions are skipped, and
// each carried record is checked in place rather than looked up.
ListChanges changes_by_edit(const std::vector<std::uint64_t>& held, const std::vector<std::uint64_t>& now,
                            const ListEdit& edit) {
    ListChanges changes;
    std::size_t from = 0, removed = 0, added = 0;
    for (std::size_t at = 0; at < now.size();) {
        if (added < edit.added.size() && edit.added[added] == at) {
            add_step(changes.steps, -1);
            changes.sent.push_back(at++);
            ++added;
            continue;
        }
        while (removed < edit.removed.size() && edit.removed[removed] == from) ++from, ++removed;
        // A carried record whose page text moved (its moving number) is sent again.
        if (from >= held.size() || held[from] != now[at]) {
            add_step(changes.steps, -1);
            changes.sent.push_back(at++);
            // The held record it replaces is consumed too, which keeps the two walks in step.
            ++from;
            continue;
        }
        std::size_t run = 1;
        // A run stops before the next added record, and before the point where the next removed
        // held record falls: its distance from `from`, counted from `at`. This ensures the loop
        // sees both.
        const std::size_t run_end = std::min(added < edit.added.size() ? edit.added[added] : now.size(),
                                             removed < edit.removed.size() ? edit.removed[removed] - from + at : now.size());
        while (at + run < run_end && from + run < held.size() && held[from + run] == now[at + run]) ++run;
        // add_step merges this run into the previous pair when the held positions continue it.
        add_step(changes.steps, static_cast<std::int64_t>(from), static_cast<std::int64_t>(run));
        from += run;
        at += run;
    }
    return changes;
}

// Rows are reused when the reply brings the same source or text object, which keeps their hashes
// and numbers. They are moved out of last_rows_, and answer stores the result back.
std::optional<ReplyRows> ListVersions::rows_of(Reply& reply) {
    std::optional<ReplyRows> rows;
    if (reply.kept_rows) {
        if (last_rows_ && last_rows_->source == reply.kept_rows) {
            rows = std::move(last_rows_);
        } else {
            rows.emplace(reply.kept_rows);
        }
    } else {
        std::shared_ptr<const std::string> text = reply.kept_text;
        if (!text) {
            // The text is taken from the reply so it can be shared, and a copy is put back so the
            // reply can still be sent whole.
            text = std::make_shared<const std::string>(reply.take_json_text());
            reply.json_text = *text;
        }
        if (last_rows_ && last_text_ == text) {
            rows = std::move(last_rows_);
        } else if (auto source = text_rows(text, reply.moving_key)) {
            rows.emplace(std::move(source));
        }
        last_text_ = std::move(text);
    }
    if (rows && !reply.moving_key.empty()) {
        // A count that doesn't match the records leaves the reply without rows, so it is sent
        // whole.
        if (reply.moving_numbers.size() != rows->size()) return std::nullopt;
        // Unchanged numbers keep the already mixed hashes and skip remixing.
        if (rows->numbers != reply.moving_numbers) rows->take_numbers(reply.moving_numbers);
    }
    return rows;
}

// Finds the content by its hashes, checking the digest first, and moves it to the front. Otherwise
// it adds the content with a new version and drops the oldest one past kKeptContents. The edit is
// kept only when it was made from the content that stood at the front before.
const ListVersions::Content& ListVersions::record(const ReplyRows& rows) {
    const std::uint64_t digest = digest_of(rows.hashes);
    // This is 0 when nothing is kept; since serials start at 1, no edit matches then.
    const std::uint64_t before = contents_.empty() ? 0 : contents_.front().serial;
    const ListEdit* edit = rows.source->edit();
    const auto same = std::find_if(contents_.begin(), contents_.end(), [&](const Content& content) {
        return content.digest == digest && *content.hashes == rows.hashes;
    });
    if (same != contents_.end()) {
        std::rotate(contents_.begin(), same, same + 1);
    } else {
        contents_.push_front(Content{++last_version, digest,
                                     std::make_shared<const std::vector<std::uint64_t>>(rows.hashes), 0, std::nullopt});
        if (contents_.size() > kKeptContents) contents_.pop_back();
    }
    Content& now = contents_.front();
    now.serial = rows.source->serial();
    now.edit.reset();
    if (edit && before != 0 && edit->from == before) now.edit = *edit;
    return now;
}

ListAnswer ListVersions::answer(Reply& reply, ListVersion held) {
    std::lock_guard lock(mutex_);
    ListAnswer out;
    last_rows_ = rows_of(reply);
    if (!last_rows_) return out;  // not a list of records: sent whole, with no version
    // When the hashes match the front content, that content is reused and no new version is
    // issued.
    const bool as_before = !contents_.empty() && *contents_.front().hashes == last_rows_->hashes;
    if (as_before && contents_.front().serial != last_rows_->source->serial()) {
        // The same records, read again: an edit from them names this serial from now on.
        contents_.front().serial = last_rows_->source->serial();
        contents_.front().edit.reset();
    }
    const Content& now = as_before ? contents_.front() : record(*last_rows_);
    out.version = now.version;
    if (held == now.version) {
        out.kind = ListAnswer::Kind::unchanged;
        return out;
    }
    const auto was = std::find_if(contents_.begin(), contents_.end(),
                                  [&](const Content& content) { return content.version == held; });
    // A page that holds nothing, or holds a content no longer kept, gets only the version, and the
    // list goes whole.
    if (held == 0 || was == contents_.end()) return out;
    // An edit describes only the change from the content just before the current one. It is used
    // only when the page holds exactly that content and the edit was made from its serial.
    const bool edited = now.edit && was == contents_.begin() + 1 && was->serial == now.edit->from;
    ListChanges changes = edited ? changes_by_edit(*was->hashes, *now.hashes, *now.edit)
                                 : changes_between(*was->hashes, *now.hashes);
    // Changes cost the page more than the whole list once they stand for half of it.
    if ((changes.sent.size() + changes.steps.size() / 2) * 2 > now.hashes->size()) return out;
    out.kind = ListAnswer::Kind::changes;
    out.steps = std::move(changes.steps);
    out.rows = "[";
    // The sent rows form one JSON array in step order, each with this call's number written into
    // its placeholder.
    for (const std::size_t row : changes.sent) {
        if (out.rows.size() > 1) out.rows += ',';
        last_rows_->append_row(out.rows, row);
    }
    out.rows += ']';
    return out;
}

}  // namespace kilomark
