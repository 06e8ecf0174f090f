#pragma once
// A reminder's estimate: how far its vehicle drives a day, from its first and last odometer readings,
// what its odometer shows at a time, and the day it reaches the next-service reading.
#include <cstdint>

namespace kilomark {

// One odometer reading of a vehicle.
struct OdometerReading {
    std::int64_t at = 0;
    std::int64_t odometer = 0;
};

// The estimate of one reminder from the vehicle's first and last readings and the clock.
struct DueEstimate {
    std::int64_t last_odometer = 0;
    std::int64_t estimated_odometer = 0;
    std::int64_t daily_km = 0;
    std::int64_t due_at = 0;
};
DueEstimate estimate_due(const OdometerReading& first, const OdometerReading& last, std::int64_t next_odometer,
                         std::int64_t now);
// The part of the estimate that moves with the clock: the odometer at `now`.
std::int64_t estimated_odometer(const OdometerReading& last, std::int64_t daily_km, std::int64_t now);

}  // namespace kilomark
