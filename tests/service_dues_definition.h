#pragma once
// The reminders' rule stated as one SQL query, the independent statement the program's scan
// (commands/workshop/service_due_scan.h) is held to: per (vehicle, work) SQLite's grouping takes the bare
// columns from the row that holds MAX(latest), the newest line by invoice date and then by line id; the
// filter comes after the grouping. The vehicle's first and last readings are read beside each row.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

#include "base/command_error.h"
#include "commands/workshop/service_due_estimate.h"
#include "commands/workshop/service_dues.h"
#include "sqlite/column_reads.h"

namespace kilomark::testing {

inline ServiceDues service_dues_by_definition(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    constexpr const char* kReading =
        "(SELECT %s FROM invoices r WHERE r.vehicle_id=v.id AND r.status='active' AND r.odometer IS NOT NULL"
        " ORDER BY r.at %s, r.id %s LIMIT 1)";
    const auto reading = [&](const char* column, const char* order) {
        char text[256];
        std::snprintf(text, sizeof text, kReading, column, order, order);
        return std::string(text);
    };
    const std::string query =
        "SELECT v.id, v.plate, v.model, v.party_id, p.name, p.phone,"
        " l.title, l.invoice_id, l.item_id, l.at, l.odometer, l.next_odometer, 0, 0, 0, 0, " +
        reading("r.at", "ASC") + ", " + reading("r.odometer", "ASC") + ", " + reading("r.at", "DESC") + ", " +
        reading("r.odometer", "DESC") +
        " FROM (SELECT i.vehicle_id AS vehicle_id,"
        " CASE WHEN x.service_name != '' THEN 's' || x.service_name"
        " ELSE COALESCE('p' || x.product_id, 't' || x.title) END AS work,"
        " MAX(i.at * 1000000000 + x.id) AS latest,"
        " CASE WHEN x.service_name != '' THEN x.service_name ELSE x.title END AS title,"
        " i.id AS invoice_id, i.at AS at, i.odometer AS odometer, x.next_odometer AS next_odometer,"
        " x.id AS item_id, x.reminder_closed_at AS closed_at"
        " FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id"
        " WHERE i.status='active' AND i.vehicle_id IS NOT NULL AND (?1 IS NULL OR i.vehicle_id=?1)"
        " GROUP BY i.vehicle_id, work) l"
        " JOIN vehicles v ON v.id=l.vehicle_id AND v.active=1"
        " LEFT JOIN parties p ON p.id=v.party_id"
        " WHERE l.next_odometer IS NOT NULL AND l.closed_at IS NULL";
    ServiceDues dues = with_db_error(kReadServiceDuesFailed, [&] {
        ServiceDues out;
        auto stmt = conn.prepare(query);
        stmt.bind(1, vehicle_id);
        while (stmt.step()) {
            // The record's columns in its description's order, the estimate's left 0 and worked out below.
            ServiceDue due = read_row(stmt, kServiceDueRecord);
            // A vehicle without readings has no estimate, so its reminders are left out.
            if (stmt.is_null(16)) continue;
            const OdometerReading first{integer_column(stmt, 16), integer_column(stmt, 17)};
            const OdometerReading last{integer_column(stmt, 18), integer_column(stmt, 19)};
            const DueEstimate estimate = estimate_due(first, last, due.next_odometer, 0);
            due.last_at = last.at;
            due.last_odometer = estimate.last_odometer;
            due.daily_km = estimate.daily_km;
            due.due_at = estimate.due_at;
            out.push_back(std::move(due));
        }
        return out;
    });
    std::stable_sort(dues.begin(), dues.end(), [](const ServiceDue& a, const ServiceDue& b) {
        return std::tie(a.due_at, a.vehicle_id, a.title) < std::tie(b.due_at, b.vehicle_id, b.title);
    });
    return dues;
}

}  // namespace kilomark::testing
