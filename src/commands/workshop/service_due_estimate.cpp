/*
 * Turns a vehicle's first and last readings into a daily distance, an odometer at a given time,
 * and the time a next-service reading is reached. estimate_due counts whole days from the last
 * reading, works in 128 bits, and holds results to the 64-bit range.
 */
#include "commands/workshop/service_due_estimate.h"

#include <algorithm>

namespace kilomark {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kShortestSpan = 14 * kSecondsPerDay;
constexpr std::int64_t kDefaultDailyKm = 40;
constexpr std::int64_t kLowestDailyKm = 5;
constexpr std::int64_t kHighestDailyKm = 1000;

// Wide enough for any product of a date and a distance: a result past 64 bits is held, not wrapped.
using Wide = __int128;

std::int64_t held(Wide value) {
    if (value > INT64_MAX) return INT64_MAX;
    if (value < INT64_MIN) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

std::int64_t daily_km_of(const OdometerReading& first, const OdometerReading& last) {
    const Wide span = static_cast<Wide>(last.at) - first.at;
    const Wide grown = static_cast<Wide>(last.odometer) - first.odometer;
    if (span < kShortestSpan || grown <= 0) return kDefaultDailyKm;
    // The span here is at least 14 whole days, so the division never hits zero. For example, 900
    // km over 30 days gives 30, which is then clamped to 5..1000.
    const Wide per_day = grown / (span / kSecondsPerDay);
    return static_cast<std::int64_t>(std::clamp<Wide>(per_day, kLowestDailyKm, kHighestDailyKm));
}

}  // namespace

std::int64_t estimated_odometer(const OdometerReading& last, std::int64_t daily_km, std::int64_t now) {
    // A `now` before the last reading counts as zero days.
    const Wide elapsed_days = std::max<Wide>((static_cast<Wide>(now) - last.at) / kSecondsPerDay, 0);
    return held(last.odometer + elapsed_days * daily_km);
}

DueEstimate estimate_due(const OdometerReading& first, const OdometerReading& last, std::int64_t next_odometer,
                         std::int64_t now) {
    DueEstimate due;
    due.daily_km = daily_km_of(first, last);
    due.last_odometer = last.odometer;
    due.estimated_odometer = estimated_odometer(last, due.daily_km, now);
    const Wide remaining = std::max<Wide>(static_cast<Wide>(next_odometer) - last.odometer, 0);
    // Rounds up, and daily_km is at least 5, never zero: 100 km left at 30 a day gives 4 days.
    const Wide days_to_go = (remaining + due.daily_km - 1) / due.daily_km;
    due.due_at = held(last.at + days_to_go * kSecondsPerDay);
    return due;
}

}  // namespace kilomark
