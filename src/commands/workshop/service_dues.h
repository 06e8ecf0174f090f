#pragma once
// Service reminders: for every active vehicle and kind of work, the newest line while it carries an
// open next-service reading, with the day it is estimated to come due.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "records/json_text.h"
#include "sqlite/connection.h"

namespace kilomark {

// A vehicle's plate and model and its owner, read once and shared by all of the vehicle's reminders.
struct VehicleOwner {
    std::string plate;
    std::string model;
    std::optional<std::int64_t> party_id;
    std::optional<std::string> party_name;
    std::optional<std::string> party_phone;
};

struct ServiceDue {
    std::int64_t vehicle_id = 0;
    const VehicleOwner* owner = nullptr;  // held by the ServiceDues the reminder belongs to
    std::string title;  // the service name when the line has one, else its title
    std::int64_t invoice_id = 0;
    std::int64_t item_id = 0;
    std::int64_t done_at = 0;
    std::optional<std::int64_t> odometer;
    std::int64_t next_odometer = 0;
    std::int64_t last_at = 0;  // the time of the vehicle's newest reading, which the estimate counts from
    std::int64_t last_odometer = 0;
    std::int64_t estimated_odometer = 0;
    std::int64_t daily_km = 0;
    std::int64_t due_at = 0;
};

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
// The same from all of the readings, oldest first (at least one).
DueEstimate estimate_due(const std::vector<OdometerReading>& readings, std::int64_t next_odometer, std::int64_t now);

// The reminders in their order, with the owners they point at.
struct ServiceDues {
    std::deque<VehicleOwner> owners;
    std::vector<ServiceDue> rows;

    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
};

// The sentence every failed read of the reminders answers with, before the error's text.
inline constexpr const char* kReadServiceDuesFailed = "خواندن سرویسهای پیش رو ناموفق بود";

// The reminders of one vehicle, or of every active vehicle without one, sorted by due time, vehicle and
// title. `now` is passed in so that callers can fix the clock. CommandError on failure.
ServiceDues compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id,
                                             std::int64_t now);
// The same reminders in the same order with everything but the estimated odometer (left 0): none of it
// depends on the clock.
ServiceDues gather_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id);
// The same through the definition's query alone, which gather_service_dues falls back to when a date is
// too far out for its ordering key; the two must answer alike.
ServiceDues gather_service_dues_by_definition(Connection& conn, std::optional<std::int64_t> vehicle_id);

// The reminders as the reply writes them: an array of records.
void write_service_dues(JsonText& out, const ServiceDues& dues);
// One reminder's record. With `estimate_at` the estimated odometer is left a one-digit placeholder, and
// `estimate_at` is told where it stands.
void write_service_due(JsonText& out, const ServiceDue& due, std::size_t* estimate_at = nullptr);

}  // namespace kilomark
