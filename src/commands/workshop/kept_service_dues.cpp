#include "commands/workshop/kept_service_dues.h"

#include <charconv>

#include "json_text.h"

namespace kilomark {

namespace {

// The widest 64-bit integer in decimal, with its sign.
constexpr std::size_t kMostDigits = 20;
// Room for one reminder's record: reserved up front, so that the text is not copied as it grows.
constexpr std::size_t kBytesPerDue = 400;

}  // namespace

KeptServiceDues::KeptServiceDues(const ServiceDues& dues) {
    JsonText out;
    reserve_long_text(out.text(), dues.size() * kBytesPerDue);
    gaps_.reserve(dues.size());
    out.begin_array();
    for (const ServiceDue& due : dues) {
        Gap& gap = gaps_.emplace_back();
        write_service_due(out, due, &gap.at);
        gap.last = {due.last_at, due.last_odometer};
        gap.daily_km = due.daily_km;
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
    const std::string& text = *text_;
    std::string reply;
    reserve_long_text(reply, text.size() + gaps_.size() * kMostDigits);
    std::size_t from = 0;
    char digits[kMostDigits + 4];
    for (std::size_t i = 0; i < gaps_.size(); ++i) {
        reply.append(text, from, gaps_[i].at - from);
        reply.append(digits, std::to_chars(digits, digits + sizeof digits, estimates[i]).ptr);
        from = gaps_[i].at + 1;
    }
    reply.append(text, from);
    return reply;
}

}  // namespace kilomark
