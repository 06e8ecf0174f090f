/*
 * Gives each distinct content of a list a version that is unique across the program, and answers a
 * page by comparing the version it holds with the newest few contents. answer parses the reply
 * into rows, reusing the last parse when the kept text is the same object. It then records the
 * content and chooses unchanged, changes or whole. A changes answer is the steps from
 * changes_between plus the JSON of the records the page lacks. All state of one ListVersions is
 * used under its mutex.
 */
#include "kept_versions.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <unordered_map>

#include "reply.h"

namespace kilomark {

namespace {

// Shared by every list, so a version held for one list never names a content of another.
std::atomic<ListVersion> last_version{0};

// A quick filter over the raw bytes of the hashes, which record checks before comparing the full
// vectors.
std::uint64_t digest_of(const std::vector<std::uint64_t>& hashes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(hashes.data()), hashes.size() * sizeof(std::uint64_t)));
}

void add_step(ListSteps& steps, std::int64_t start) {
    const std::size_t n = steps.size();
    // Extends the last pair when this record continues it: a sent record after sent ones, or the
    // held record right after the last run. Example: held indices 4 and 5, then one sent record,
    // give 4,2,-1,1.
    const bool continues = n >= 2 && (start < 0 ? steps[n - 2] < 0 : steps[n - 2] >= 0 && steps[n - 2] + steps[n - 1] == start);
    if (continues) {
        ++steps[n - 1];
    } else {
        steps.push_back(start);
        steps.push_back(1);
    }
}

}  // namespace

ListVersion held_version(std::string_view text) {
    ListVersion version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // Empty text, a sign, any other character, or a value past 64 bits gives 0, which names none.
    return error == std::errc() && end == text.data() + text.size() ? version : 0;
}

ListChanges changes_between(const std::vector<std::uint64_t>& held, const std::vector<std::uint64_t>& now) {
    std::unordered_map<std::uint64_t, std::size_t> held_at;
    held_at.reserve(held.size());
    // Filled from the end so that, among equal hashes, the earliest index is the one kept.
    for (std::size_t i = held.size(); i-- > 0;) held_at[held[i]] = i;  // equal records: the first
    ListChanges changes;
    // Example: held [a,b,c] and now [b,c,d] give steps 1,2,-1,1 and sent [2].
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

std::optional<ReplyRows> ListVersions::rows_of(Reply& reply) {
    std::shared_ptr<const std::string> text = reply.kept_text;
    if (!text) {
        // The text is moved out of the reply into a shared string, and a copy is put back so the
        // reply still sends it.
        text = std::make_shared<const std::string>(reply.take_json_text());
        reply.json_text = *text;
    }
    std::optional<ReplyRows> rows;
    // This compares pointers, so only the same kept text object reuses the last parse.
    if (last_rows_ && last_rows_->text == text) {
        rows = std::move(last_rows_);
    } else {
        rows = reply_rows(text, reply.moving_key);
    }
    if (rows && !reply.moving_key.empty()) {
        // A count of numbers unlike the count of records gives no rows, so the list is sent whole.
        if (reply.moving_numbers.size() != rows->size()) return std::nullopt;
        if (rows->numbers != reply.moving_numbers) rows->take_numbers(reply.moving_numbers);
    }
    return rows;
}

const ListVersions::Content& ListVersions::record(const ReplyRows& rows) {
    const std::uint64_t digest = digest_of(rows.hashes);
    const auto same = std::find_if(contents_.begin(), contents_.end(), [&](const Content& content) {
        return content.digest == digest && *content.hashes == rows.hashes;
    });
    if (same != contents_.end()) {
        // A content seen again keeps its old version and moves to the front, so a page holding
        // that version is told it is unchanged.
        std::rotate(contents_.begin(), same, same + 1);
        return contents_.front();
    }
    contents_.push_front(Content{++last_version, digest, std::make_shared<const std::vector<std::uint64_t>>(rows.hashes)});
    // At most kKeptContents are kept, and the oldest is dropped first.
    if (contents_.size() > kKeptContents) contents_.pop_back();
    return contents_.front();
}

ListAnswer ListVersions::answer(Reply& reply, ListVersion held) {
    std::lock_guard lock(mutex_);
    ListAnswer out;
    last_rows_ = rows_of(reply);
    if (!last_rows_) return out;  // not a list of records: sent whole, with no version
    // Comparing with the newest content first skips the digest and the search when nothing
    // changed.
    const bool as_before = !contents_.empty() && *contents_.front().hashes == last_rows_->hashes;
    const Content& now = as_before ? contents_.front() : record(*last_rows_);
    out.version = now.version;
    if (held == now.version) {
        out.kind = ListAnswer::Kind::unchanged;
        return out;
    }
    const auto was = std::find_if(contents_.begin(), contents_.end(),
                                  [&](const Content& content) { return content.version == held; });
    // A page holding nothing, or a version no longer kept, gets the whole list with the new
    // version.
    if (held == 0 || was == contents_.end()) return out;
    ListChanges changes = changes_between(*was->hashes, *now.hashes);
    // Changes cost the page more than the whole list once they stand for half of it.
    if ((changes.sent.size() + changes.steps.size() / 2) * 2 > now.hashes->size()) return out;
    out.kind = ListAnswer::Kind::changes;
    out.steps = std::move(changes.steps);
    out.rows = "[";
    for (const std::size_t row : changes.sent) {
        if (out.rows.size() > 1) out.rows += ',';
        last_rows_->append_row(out.rows, row);
    }
    out.rows += ']';
    return out;
}

}  // namespace kilomark
