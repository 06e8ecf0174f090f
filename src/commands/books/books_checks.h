#pragma once
// Rules shared by the books' own records (accounts, categories, parties, cheques, money rows). The
// input checks shared with sales live in ledger/input_checks.h.
#include <cstdint>
#include <string>
#include <string_view>


namespace kilomark::books {

// The trimmed text; an empty one is refused with label + " را وارد کنید".
std::string require_name(std::string_view text, std::string_view label);
// A signed opening balance whose absolute value is at most max_amount; the smallest 64-bit value counts
// as the largest. Refused with label + " بیش از اندازه بزرگ است".
std::int64_t check_opening_balance(std::int64_t value, std::string_view label);

}  // namespace kilomark::books
