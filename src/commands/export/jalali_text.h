#pragma once
// Dates of the export as the pages show them: the Jalali date "1403/01/09" and the 24-hour time "14:05"
// in the local time zone, from ICU's Persian calendar (the calendar the web view's Intl uses too).
#include <cstdint>
#include <memory>
#include <string>

#include <unicode/ucal.h>

namespace kilomark {

class JalaliText {
public:
    // `zone` is an IANA zone name; empty for the system's zone.
    explicit JalaliText(const std::string& zone = {});
    ~JalaliText();
    JalaliText(const JalaliText&) = delete;
    JalaliText& operator=(const JalaliText&) = delete;

    // "1403/01/09"
    const std::string& date(std::int64_t unix_seconds);
    // "1403/01/09 14:05"
    const std::string& date_time(std::int64_t unix_seconds);

private:
    struct Fields {
        int year, month, day, hour, minute;
    };
    Fields fields(std::int64_t unix_seconds);

    UCalendar* calendar_ = nullptr;
    // Rows of one invoice share its time: the last answer of each kind is kept.
    std::int64_t date_of_ = 0, date_time_of_ = 0;
    std::string date_, date_time_;
    bool have_date_ = false, have_date_time_ = false;
};

}  // namespace kilomark
