/*
 * Turns Unix times into Jalali date and date-time texts through one ICU calendar, opened in the
 * Persian calendar and closed by the destructor. fields() sets the calendar's instant and reads
 * the year, month, day, hour and minute. date() and date_time() format those fields, and each
 * keeps its own last answer, so consecutive rows with the same timestamp skip ICU. A returned
 * reference holds its text only until the same method is next called with another time.
 */
#include "commands/export/jalali_text.h"

#include <unicode/ucal.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kilomark {

JalaliText::JalaliText(const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    // One UTF-16 unit per UTF-8 byte plus a terminator always fits, since UTF-8 never uses fewer
    // bytes than UTF-16 uses units for the same text.
    std::vector<UChar> zone_id(zone.size() + 1);
    std::int32_t zone_length = 0;
    if (!zone.empty()) {
        u_strFromUTF8(zone_id.data(), static_cast<std::int32_t>(zone_id.size()), &zone_length, zone.c_str(),
                      static_cast<std::int32_t>(zone.size()), &status);
    }
    // An empty zone passes a null id, which ICU takes as the default zone; a failed conversion
    // leaves `status` failing, so ucal_open does nothing and the check below throws.
    calendar_ = ucal_open(zone.empty() ? nullptr : zone_id.data(), zone.empty() ? 0 : zone_length,
                          "en_US@calendar=persian", UCAL_DEFAULT, &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Persian calendar: ") + u_errorName(status));
}

JalaliText::~JalaliText() { ucal_close(calendar_); }

JalaliText::Fields JalaliText::fields(std::int64_t unix_seconds) {
    UErrorCode status = U_ZERO_ERROR;
    // Seconds become ICU's milliseconds as a double: 1700000000 gives 1.7e12.
    ucal_setMillis(calendar_, static_cast<UDate>(unix_seconds) * 1000.0, &status);
    const auto field = [&](UCalendarDateFields which) { return ucal_get(calendar_, which, &status); };
    // ICU counts months from 0, hence the +1; the extended year is one running number with no era
    // split.
    Fields f{field(UCAL_EXTENDED_YEAR), field(UCAL_MONTH) + 1, field(UCAL_DATE), field(UCAL_HOUR_OF_DAY),
             field(UCAL_MINUTE)};
    // All five reads share `status`, so this one check catches a failure in any of them.
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Persian calendar: ") + u_errorName(status));
    return f;
}

const std::string& JalaliText::date(std::int64_t unix_seconds) {
    // Same second as last time: the stored text is answered without touching the calendar.
    if (have_date_ && date_of_ == unix_seconds) return date_;
    const Fields f = fields(unix_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%d/%02d/%02d", f.year, f.month, f.day);
    date_ = text;
    date_of_ = unix_seconds;
    have_date_ = true;
    return date_;
}

const std::string& JalaliText::date_time(std::int64_t unix_seconds) {
    if (have_date_time_ && date_time_of_ == unix_seconds) return date_time_;
    const Fields f = fields(unix_seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
    date_time_ = text;
    date_time_of_ = unix_seconds;
    have_date_time_ = true;
    return date_time_;
}

}  // namespace kilomark
