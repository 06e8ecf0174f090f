/*
 * Two input checks for the books' records: a required trimmed name and a bounded opening balance.
 * Each refuses with a CommandError whose message starts with the caller's label.
 */
#include "commands/books/books_checks.h"

#include "base/command_error.h"
#include "base/text.h"
#include "ledger/input_checks.h"

namespace kilomark::books {

std::string require_name(std::string_view text, std::string_view label) {
    std::string name = trim(text);
    // A text of only spaces trims to empty and is refused.
    if (name.empty()) throw CommandError(std::string(label) + " را وارد کنید");
    return name;
}

std::int64_t check_opening_balance(std::int64_t value, std::string_view label) {
    // -max_amount..max_amount, tested without negating, so the smallest 64-bit value cannot overflow.
    if (value > max_amount || value < -max_amount) {
        throw CommandError(std::string(label) + " بیش از اندازه بزرگ است");
    }
    return value;
}

}  // namespace kilomark::books
