#pragma once
// A long list reply crosses to the page with each object's keys written once. Handing a reply over costs
// in proportion to its length (see ascii_json.h), and in a list of records the keys and the repeated
// texts (a plate, an owner's name, a service title on every reminder) are most of it: packed, the
// benchmarks' ten-year shop's reminders take under a third of their plain length. The bridge script in the page rebuilds the same array of objects,
// keys in the same order, that JSON.parse would have given.
//
// The packed text is "#" followed by the JSON array [keys, textColumns, texts, values]:
//   keys         the key of each column, as the first object wrote them;
//   textColumns  1 for a column whose every value is a string or null, else 0;
//   texts        each distinct string of the text columns, once;
//   values       the rows one after another, each value as written, except that a string of a text
//                column is its index in `texts`.
// No JSON text starts with "#", so the page tells the two forms apart by the first character.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/json_text.h"

namespace kilomark::shell {

// Replies shorter than this cross as they are: packing them would save nothing measurable.
inline constexpr std::size_t kSmallestPackedReply = 32 * 1024;

// The packed form of `json_text` when it is an array of at least two objects that all have the same keys
// in the same order (and is at least kSmallestPackedReply long); otherwise nothing, and the reply
// crosses unchanged.
std::optional<std::string> pack_rows(std::string_view json_text);

// Where each row's value of the column `key` stands in a packed text (as pack_rows makes it, made ASCII or
// not): the start and length of each value in row order; nothing when `packed` is not such a text or has
// no such column.
std::optional<std::vector<TextPlace>> packed_column_places(std::string_view packed, std::string_view key);

}  // namespace kilomark::shell
