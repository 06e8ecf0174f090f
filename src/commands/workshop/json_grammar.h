#pragma once
// Whether a text is JSON by the grammar alone, without building the value: the open invoice keeps the
// form's text as given, so it only needs to know the text is one value and nothing else.
#include <string_view>

namespace kilomark {

// True for one JSON value with only spaces, tabs, line feeds and carriage returns around it, as the JSON
// grammar defines it: escapes such as a lone "\ud800" and numbers beyond a double's range are text the
// grammar allows, so they pass. The text must be UTF-8. Nesting has no limit (the check keeps no stack
// of calls).
bool is_one_json_value(std::string_view text);

}  // namespace kilomark
