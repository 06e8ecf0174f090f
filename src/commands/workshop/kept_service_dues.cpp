#include "commands/workshop/kept_service_dues.h"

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
    out.begin_array();
    for (const ServiceDue& due : dues) {
        write_service_due(out, due, &places_.emplace_back(TextPlace{0, 1}).at);
        gaps_.push_back({{due.last_at, due.last_odometer}, due.daily_km});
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

}  // namespace kilomark
