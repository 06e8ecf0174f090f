/*
 * Input checks shared by the writers of the books and of sales. Each check either returns its
 * input or throws CommandError with a fixed sentence, often the caller's label joined to a fixed
 * ending. The database checks each run one EXISTS query through with_db_error and refuse when no
 * matching row is found. format_thousandths turns a count of thousandths into decimal text.
 */
#include "ledger/input_checks.h"

#include "base/command_error.h"
#include "base/text.h"
#include "ledger/row_limits.h"
#include "ledger/text_limits.h"

namespace kilomark {

namespace {

constexpr const char* kDeletedAccountRow = "حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند";
constexpr const char* kDeletedPartyRow = "طرفحساب این ردیف حذف شده است؛ تغییر آن مانده طرفحساب حذفشده را عوض میکند";

std::string joined(std::string_view label, const char* piece) { return std::string(label) + piece; }

// A table name cannot be a bound parameter, so require_active_row joins it into the SQL text, and
// only these four names are let through.
bool is_allowed_table(std::string_view table) {
    return table == "accounts" || table == "parties" || table == "products" || table == "vehicles";
}

}  // namespace

std::int64_t check_positive_amount(std::int64_t amount, std::string_view label) {
    // Zero and negative amounts get the same sentence as a missing amount; the upper bound is
    // max_amount, inclusive.
    if (amount <= 0) throw CommandError(joined(label, " را وارد کنید"));
    if (amount > max_amount) throw CommandError(joined(label, " بیش از اندازه بزرگ است"));
    return amount;
}

std::int64_t check_nonnegative_amount(std::int64_t amount, std::string_view label) {
    return check_nonnegative_within(amount, max_amount, label);
}

std::int64_t check_nonnegative_within(std::int64_t value, std::int64_t most, std::string_view label) {
    if (value < 0) throw CommandError(joined(label, " نمیتواند منفی باشد"));
    if (value > most) throw CommandError(joined(label, " بیش از اندازه بزرگ است"));
    return value;
}

bool within_date_slack(std::int64_t date, std::int64_t now) {
    // Any date not after now passes, however far in the past it lies.
    if (date <= now) return true;
    // now + slack may not fit in 64 bits, nor may date - now when now lies far below zero: a difference
    // too large for 64 bits is past the slack.
    std::int64_t ahead;
    // Example: a now near the lowest 64-bit value and a date near the highest make the difference
    // overflow, so the date is refused.
    if (__builtin_sub_overflow(date, now, &ahead)) return false;
    return ahead <= future_date_slack;
}

std::int64_t check_calendar_date(std::int64_t date) {
    if (date < kEarliestDate || date > kLatestDate) throw CommandError("تاریخ باید از سال 1900 تا سال 2199 میلادی باشد");
    return date;
}

std::int64_t check_not_future(std::int64_t date, std::int64_t now) {
    // The calendar range is checked first, so a date past kLatestDate gets the calendar sentence
    // rather than the future one.
    check_calendar_date(date);
    if (!within_date_slack(date, now)) throw CommandError("تاریخ نمیتواند در آینده باشد");
    return date;
}

std::string require_item_title(std::string_view title) {
    // The length limit is applied to the trimmed title, which is also the value returned.
    std::string trimmed = trim(title);
    if (trimmed.empty()) throw CommandError("شرح قلم را وارد کنید");
    return check_length(trimmed, text_limit::invoice_item_title);
}

void require_active_row(Connection& conn, std::string_view table, std::int64_t id, std::string_view not_found) {
    // An unexpected table is a program error, thrown as logic_error rather than as a sentence for
    // the user.
    if (!is_allowed_table(table)) throw std::logic_error("require_active_row on an unexpected table");
    // Copied into a std::string because c_str needs a terminated string, which a string_view need
    // not be. The same sentence goes to with_db_error and to the refusal.
    const std::string sentence(not_found);
    const bool exists = with_db_error(sentence.c_str(), [&] {
        // Only rows with active=1 count, so a deactivated row is refused just like a missing one.
        auto stmt = conn.prepare("SELECT EXISTS(SELECT 1 FROM " + std::string(table) + " WHERE id=?1 AND active=1)");
        stmt.bind(1, id);
        stmt.step_row();
        return stmt.boolean(0);
    });
    if (!exists) throw CommandError(sentence);
}

std::int64_t require_account(Connection& conn, std::optional<std::int64_t> account_id, std::string_view label) {
    // An absent id is refused with the label's sentence; a present one must name an active
    // account.
    if (!account_id) throw CommandError(joined(label, " را انتخاب کنید"));
    require_active_row(conn, "accounts", *account_id, "حساب پیدا نشد");
    return *account_id;
}

std::optional<std::int64_t> check_category_kind(Connection& conn, std::optional<std::int64_t> category_id,
                                                std::string_view kind) {
    // An absent category is accepted as none; a given one must exist with exactly the given kind.
    if (!category_id) return category_id;
    constexpr const char* kNotFound = "دسته پیدا نشد";
    const bool exists = with_db_error(kNotFound, [&] {
        auto stmt = conn.prepare("SELECT EXISTS(SELECT 1 FROM categories WHERE id=?1 AND kind=?2)");
        stmt.bind(1, *category_id).bind(2, kind);
        stmt.step_row();
        return stmt.boolean(0);
    });
    if (!exists) throw CommandError(kNotFound);
    return category_id;
}

void check_row_refs_active(Connection& conn, std::span<const std::optional<std::int64_t>> account_ids,
                           std::optional<std::int64_t> party_id) {
    // Empty entries are skipped. The first inactive account found throws, and the party is checked
    // after all accounts.
    for (const auto& id : account_ids) {
        if (id) require_active_row(conn, "accounts", *id, kDeletedAccountRow);
    }
    if (party_id) require_active_row(conn, "parties", *party_id, kDeletedPartyRow);
}

std::string format_thousandths(std::int64_t quantity) {
    // Example: -2050 gives a whole part of -2 and a rest of -50. The digits 050 lose their
    // trailing zero, giving -2.05.
    const std::int64_t whole = quantity / 1000;  // truncates toward zero
    const std::int64_t rest = quantity - whole * 1000;
    if (rest == 0) return std::to_string(whole);
    std::int64_t magnitude = rest < 0 ? -rest : rest;
    // The rest's magnitude is below 1000, so it always fills exactly three digits, keeping leading
    // zeros such as the 0 in 050.
    std::string digits = {static_cast<char>('0' + magnitude / 100), static_cast<char>('0' + magnitude / 10 % 10),
                          static_cast<char>('0' + magnitude % 10)};
    while (digits.back() == '0') digits.pop_back();
    // A whole part of 0 prints with no sign, so a negative value smaller than 1000 in magnitude
    // needs the minus added, as in -500 giving -0.5.
    const bool minus_before_zero = quantity < 0 && whole == 0;
    return std::string(minus_before_zero ? "-" : "") + std::to_string(whole) + "." + digits;
}

}  // namespace kilomark
