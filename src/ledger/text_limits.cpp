#include "ledger/text_limits.h"

#include "base/command_error.h"
#include "base/text.h"

namespace kilomark {

const std::string& check_length(const std::string& text, const TextLimit& limit) {
    // A NUL ends the text for SQLite's length() and for the page: what follows would pass any limit.
    if (text.find('\0') != std::string::npos) throw CommandError(std::string(limit.label) + " نویسه NUL نمیپذیرد");
    if (code_point_count(text) > limit.most) {
        throw CommandError(std::string(limit.label) + " حداکثر " + std::to_string(limit.most) + " نویسه است");
    }
    return text;
}

std::string trimmed_within(std::string_view text, const TextLimit& limit) {
    std::string trimmed = trim(text);
    check_length(trimmed, limit);
    return trimmed;
}

}  // namespace kilomark
