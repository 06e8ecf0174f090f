/*
 * Fills each gathered reminder's estimated odometer at `now` and writes the reminders as JSON
 * records. gather_service_dues leaves that figure 0, so it is set here before any writing.
 */
#include "commands/workshop/service_dues.h"

#include "commands/workshop/service_due_estimate.h"
#include "commands/workshop/service_due_scan.h"

namespace kilomark {

ServiceDues compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id, std::int64_t now) {
    ServiceDues dues = gather_service_dues(conn, vehicle_id);
    for (ServiceDue& due : dues) {
        // Counts from the vehicle's newest reading, not from the reminder's own invoice.
        due.estimated_odometer = estimated_odometer({due.last_at, due.last_odometer}, due.daily_km, now);
    }
    return dues;
}

void write_service_due(JsonText& out, const ServiceDue& due, std::size_t* estimate_at) {
    if (estimate_at) {
        write_record(out, due, kServiceDueRecord, "estimatedOdometer", *estimate_at);
    } else {
        write_record(out, due, kServiceDueRecord);
    }
}

void write_service_dues(JsonText& out, const ServiceDues& dues) {
    out.begin_array();
    for (const ServiceDue& due : dues) write_service_due(out, due);
    out.end_array();
}

}  // namespace kilomark
