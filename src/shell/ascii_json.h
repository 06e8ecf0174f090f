#pragma once
// JSON replies cross to the page as ASCII: every character beyond ASCII written as its \u escape (a
// surrogate pair above U+FFFF). The page's JSON.parse gives the same value. The web view keeps an ASCII
// string at one byte a character and a string with any Persian letter at two, and handing a reply to the
// page costs in proportion to that size, so the escaped form takes less time in the program's main
// thread and in the page than the UTF-8 one (bench/ui/counter.sh's due items).
#include <string>

namespace kilomark::shell {

// `json_text` unchanged when it is all ASCII; else with each non-ASCII character escaped. Bytes that are
// not valid UTF-8 (no command writes them) become U+FFFD.
std::string ascii_json(std::string json_text);

}  // namespace kilomark::shell
