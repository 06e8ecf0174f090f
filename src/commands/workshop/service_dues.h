#pragma once
// Service reminders: for every active vehicle and kind of work, the newest line while it carries an
// open next-service reading, with the day it is estimated to come due. The rule that finds them is
// service_due_scan.h, their estimate service_due_estimate.h, the kept copy kept_service_dues.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/json_text.h"
#include "records/record.h"
#include "sqlite/connection.h"

namespace kilomark {

struct ServiceDue {
    std::int64_t vehicle_id = 0;
    std::string plate;
    std::string model;
    std::optional<std::int64_t> party_id;
    std::optional<std::string> party_name;
    std::optional<std::string> party_phone;
    std::string title;  // the service name when the line has one, else its title
    std::int64_t invoice_id = 0;
    std::int64_t item_id = 0;
    std::int64_t done_at = 0;
    std::optional<std::int64_t> odometer;
    std::int64_t next_odometer = 0;
    std::int64_t last_odometer = 0;
    std::int64_t estimated_odometer = 0;
    std::int64_t daily_km = 0;
    std::int64_t due_at = 0;
    std::int64_t last_at = 0;  // the time of the vehicle's newest reading, which the estimate counts from
};

// The reply's keys in order. The rows are found by the scan, not by one query: each expression names
// where its value is read (the vehicle v and its owner p, the line x and its invoice i), and "0" a
// figure worked out from the vehicle's readings (service_due_estimate.h).
inline constexpr auto kServiceDueRecord = describe_record<ServiceDue>(
    "ServiceDue", Array::refused,
    std::to_array<RecordField<ServiceDue>>({
        {"vehicleId", "v.id", &ServiceDue::vehicle_id},
        {"plate", "v.plate", &ServiceDue::plate},
        {"model", "v.model", &ServiceDue::model},
        {"partyId", "v.party_id", &ServiceDue::party_id},
        {"partyName", "p.name", &ServiceDue::party_name},
        {"partyPhone", "p.phone", &ServiceDue::party_phone},
        {"title", "x.title", &ServiceDue::title},
        {"invoiceId", "i.id", &ServiceDue::invoice_id},
        {"itemId", "x.id", &ServiceDue::item_id},
        {"doneAt", "i.at", &ServiceDue::done_at},
        {"odometer", "i.odometer", &ServiceDue::odometer},
        {"nextOdometer", "x.next_odometer", &ServiceDue::next_odometer},
        {"lastOdometer", "0", &ServiceDue::last_odometer},
        {"estimatedOdometer", "0", &ServiceDue::estimated_odometer},
        {"dailyKm", "0", &ServiceDue::daily_km},
        {"dueAt", "0", &ServiceDue::due_at},
    }));

// The reminders in their order.
using ServiceDues = std::vector<ServiceDue>;

// The sentence every failed read of the reminders answers with, before the error's text.
inline constexpr const char* kReadServiceDuesFailed = "خواندن سرویسهای پیش رو ناموفق بود";

// The reminders of one vehicle, or of every active vehicle without one, sorted by due time, vehicle and
// title, with their estimates at `now` (passed in so that callers can fix the clock). CommandError on
// failure.
ServiceDues compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id, std::int64_t now);

// The reminders as the reply writes them: an array of records.
void write_service_dues(JsonText& out, const ServiceDues& dues);
// One reminder's record. With `estimate_at` the estimated odometer is left a one-digit placeholder, and
// `estimate_at` is told where it stands.
void write_service_due(JsonText& out, const ServiceDue& due, std::size_t* estimate_at = nullptr);

}  // namespace kilomark
