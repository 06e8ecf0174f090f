#pragma once
// The checks every writer of the books and of sales runs on its input. Each refusal is one exact
// sentence, thrown as CommandError; nothing here writes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sqlite/connection.h"

namespace kilomark {

inline constexpr std::int64_t max_amount = 1'000'000'000'000'000;
// The largest odometer reading, and so the largest distance in kilometres, a record holds.
inline constexpr std::int64_t max_kilometres = 9'999'999;
// The largest kilometre at which work is due again: a service interval (at most max_kilometres) added to
// any reading (at most max_kilometres) stays within it, so no product the shop may store proposes a next
// kilometre that a sale refuses.
inline constexpr std::int64_t max_next_kilometre = max_kilometres + max_kilometres;
inline constexpr std::int64_t future_date_slack = 43'200;
// The largest product picture kept, in bytes (512 KiB).
inline constexpr std::size_t kLargestProductImage = 524'288;
// The model years the vehicle form takes.
inline constexpr std::int64_t kEarliestModelYear = 1300;
inline constexpr std::int64_t kLatestModelYear = 2100;
// What an open invoice keeps: its form's JSON in bytes, its summary in characters.
inline constexpr std::size_t kLargestDraftData = 200'000;
inline constexpr std::size_t kLongestDraftSummary = 200;

std::int64_t check_positive_amount(std::int64_t amount, std::string_view label);
std::int64_t check_nonnegative_amount(std::int64_t amount, std::string_view label);
// 0 to `most`; refused in the words of check_nonnegative_amount.
std::int64_t check_nonnegative_within(std::int64_t value, std::int64_t most, std::string_view label);
// Whether `date` lies at most future_date_slack after `now` (equality included, no lower bound).
bool within_date_slack(std::int64_t date, std::int64_t now);
// A date within the years the pages' calendars show (kEarliestDate to kLatestDate, row_limits.h): a
// restore refuses a row dated outside them.
std::int64_t check_calendar_date(std::int64_t date);
// A calendar date at most future_date_slack after `now`.
std::int64_t check_not_future(std::int64_t date, std::int64_t now);
// The trimmed title; refuses one that is empty after trimming.
std::string require_item_title(std::string_view title);

// `table` is always one of the program's own identifiers (accounts, parties, products, vehicles).
void require_active_row(Connection& conn, std::string_view table, std::int64_t id, std::string_view not_found);
std::int64_t require_account(Connection& conn, std::optional<std::int64_t> account_id, std::string_view label);
std::optional<std::int64_t> check_category_kind(Connection& conn, std::optional<std::int64_t> category_id,
                                                std::string_view kind);
// Refuses changing a row that moves money for a deactivated account or party.
void check_row_refs_active(Connection& conn, std::span<const std::optional<std::int64_t>> account_ids,
                           std::optional<std::int64_t> party_id);

// Thousandths as text: 1500 -> "1.5", -1 -> "-0.001".
std::string format_thousandths(std::int64_t quantity);

}  // namespace kilomark
