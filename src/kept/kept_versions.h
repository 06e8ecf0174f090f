#pragma once
// Versions of the list replies the page keeps. The page names the version it holds when it asks; when
// the answer would be the same it is told so in a few bytes, and when it holds an older version the core
// still knows, it is sent the records that are new or changed and where the ones it holds go. A list
// the core cannot relate to what the page holds is sent whole. A caller that names no version is
// answered as always.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kept/kept_rows.h"

namespace kilomark {

struct Reply;

// Names one content of one list for as long as the program runs; 0 names none.
using ListVersion = std::uint64_t;

// The version a page says it holds, from its text: decimal digits; anything else names none.
ListVersion held_version(std::string_view text);

// How the page builds the new list from the one it holds: pairs (start, count), each taking `count`
// records from the held list at `start`, or (with start -1) the next `count` of the records sent.
using ListSteps = std::vector<std::int64_t>;

// What to send a page about one list.
struct ListAnswer {
    enum class Kind { whole, unchanged, changes };
    Kind kind = Kind::whole;
    ListVersion version = 0;  // of the list the page holds once it has applied this answer
    ListSteps steps;          // changes only
    std::string rows;         // changes only: the records sent, as a JSON array
};

// The steps that make `now` from `held` (each a list of record hashes), and which records of `now` go
// with them, in order.
struct ListChanges {
    ListSteps steps;
    std::vector<std::size_t> sent;
};
ListChanges changes_between(const std::vector<std::uint64_t>& held, const std::vector<std::uint64_t>& now);
// The same when `now` was made from `held` by `edit`, without looking at the records it carried over
// but to compare their hashes.
ListChanges changes_by_edit(const std::vector<std::uint64_t>& held, const std::vector<std::uint64_t>& now,
                            const ListEdit& edit);

// The versions of one list: the newest few contents, by the hashes of their records.
class ListVersions {
public:
    // The answer for a page holding `held` (0: nothing). The reply's text stays as it is, so a whole
    // answer sends it as it would have been sent.
    ListAnswer answer(Reply& reply, ListVersion held);

    // How many contents are kept to tell the change from: a page asks at least every minute, and a few
    // saves may land between two of its calls.
    static constexpr std::size_t kKeptContents = 4;

private:
    struct Content {
        ListVersion version = 0;
        std::uint64_t digest = 0;
        std::shared_ptr<const std::vector<std::uint64_t>> hashes;
        std::uint64_t serial = 0;           // of the records it was last seen as
        std::optional<ListEdit> edit;        // how those were made from the content before, if known
    };

    // The rows of `reply` (from the rows of its text made before, when it is the same kept text).
    std::optional<ReplyRows> rows_of(Reply& reply);
    // The version of `rows`, recorded as the newest content.
    const Content& record(const ReplyRows& rows);

    std::mutex mutex_;
    std::optional<ReplyRows> last_rows_;  // of the last text or records seen, its numbers as last seen
    std::shared_ptr<const std::string> last_text_;  // the last text seen
    std::deque<Content> contents_;        // newest first
};

}  // namespace kilomark
