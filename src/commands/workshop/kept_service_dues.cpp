#include "commands/workshop/kept_service_dues.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "json_text.h"

namespace kilomark {

namespace {

// Room for one reminder's record: reserved up front, so that the text is not copied as it grows.
constexpr std::size_t kBytesPerDue = 400;

}  // namespace

KeptServiceDues::KeptServiceDues(const ServiceDues& dues) {
    JsonText out;
    reserve_long_text(out.text(), dues.size() * kBytesPerDue);
    places_.reserve(dues.size());
    gaps_.reserve(dues.size());
    ends_.reserve(dues.size());
    due_at_.reserve(dues.size());
    out.begin_array();
    for (const ServiceDue& due : dues) {
        write_service_due(out, due, &places_.emplace_back(TextPlace{0, 1}).at);
        gaps_.push_back({{due.last_at, due.last_odometer}, due.daily_km});
        ends_.push_back(out.text().size());
        due_at_.push_back(due.due_at);
    }
    out.end_array();
    text_ = std::make_shared<const std::string>(out.take());
}

std::vector<std::int64_t> KeptServiceDues::estimates_at(std::int64_t now) const {
    std::vector<std::int64_t> estimates;
    estimates.reserve(gaps_.size());
    for (const Gap& gap : gaps_) estimates.push_back(estimated_odometer(gap.last, gap.daily_km, now));
    return estimates;
}

std::string KeptServiceDues::reply_with(const std::vector<std::int64_t>& estimates) const {
    return with_numbers_at(*text_, places_, estimates);
}

std::string KeptServiceDues::summary_at(std::int64_t now, std::int64_t until, std::size_t first) const {
    const auto due_count = static_cast<std::size_t>(std::lower_bound(due_at_.begin(), due_at_.end(), until) - due_at_.begin());
    const std::size_t shown = std::min(first, due_count);
    std::vector<std::int64_t> estimates;
    estimates.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) estimates.push_back(estimated_odometer(gaps_[i].last, gaps_[i].daily_km, now));
    std::string out = "{\"count\":" + std::to_string(gaps_.size()) + ",\"dueCount\":" + std::to_string(due_count) + ",\"first\":";
    if (shown == 0) {
        out += "[]";
    } else {
        // The array's opening bracket and the first `shown` records, then the bracket that closes it.
        const std::string_view records = std::string_view(*text_).substr(0, ends_[shown - 1]);
        out += with_numbers_at(records, std::span(places_).first(shown), estimates);
        out += ']';
    }
    out += '}';
    return out;
}

}  // namespace kilomark
