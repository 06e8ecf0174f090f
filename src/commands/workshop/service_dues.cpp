#include "commands/workshop/service_dues.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "clock.h"
#include "command_error.h"
#include "commands/workshop/workshop_commands.h"
#include "reply.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kShortestSpan = 14 * kSecondsPerDay;
constexpr std::int64_t kDefaultDailyKm = 40;
constexpr std::int64_t kLowestDailyKm = 5;
constexpr std::int64_t kHighestDailyKm = 1000;

constexpr const char* kOdometerHistory =
    "SELECT i.vehicle_id, i.at, i.odometer FROM invoices i"
    " WHERE i.vehicle_id IS NOT NULL AND i.status='active' AND i.odometer IS NOT NULL"
    " AND (?1 IS NULL OR i.vehicle_id=?1) ORDER BY i.at, i.id";
// Per (vehicle, work), SQLite takes the bare columns from the row that holds MAX(latest): the newest
// line by invoice date, then by line id. The filter comes after the grouping.
constexpr const char* kOpenReminders =
    "SELECT v.id, v.plate, v.model, v.party_id, p.name, p.phone,"
    " l.title, l.invoice_id, l.at, l.odometer, l.next_odometer, l.item_id"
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
constexpr const char* kCloseReminder =
    "UPDATE invoice_items SET reminder_closed_at=?1"
    " WHERE id=?2 AND next_odometer IS NOT NULL AND reminder_closed_at IS NULL";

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
    const Wide per_day = grown / (span / kSecondsPerDay);
    return static_cast<std::int64_t>(std::clamp<Wide>(per_day, kLowestDailyKm, kHighestDailyKm));
}

std::map<std::int64_t, std::vector<OdometerReading>> read_histories(Connection& conn,
                                                                    std::optional<std::int64_t> vehicle_id) {
    auto stmt = conn.prepare(kOdometerHistory);
    stmt.bind(1, vehicle_id);
    std::map<std::int64_t, std::vector<OdometerReading>> histories;
    while (stmt.step()) histories[integer_column(stmt, 0)].push_back({integer_column(stmt, 1), integer_column(stmt, 2)});
    return histories;
}

}  // namespace

DueEstimate estimate_due(const std::vector<OdometerReading>& readings, std::int64_t next_odometer, std::int64_t now) {
    const OdometerReading& first = readings.front();
    const OdometerReading& last = readings.back();
    DueEstimate due;
    due.daily_km = daily_km_of(first, last);
    due.last_odometer = last.odometer;
    const Wide elapsed_days = std::max<Wide>((static_cast<Wide>(now) - last.at) / kSecondsPerDay, 0);
    due.estimated_odometer = held(last.odometer + elapsed_days * due.daily_km);
    const Wide remaining = std::max<Wide>(static_cast<Wide>(next_odometer) - last.odometer, 0);
    const Wide days_to_go = (remaining + due.daily_km - 1) / due.daily_km;
    due.due_at = held(last.at + days_to_go * kSecondsPerDay);
    return due;
}

std::vector<ServiceDue> compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id,
                                             std::int64_t now) {
    auto dues = with_db_error("خواندن سرویسهای پیش رو ناموفق بود", [&] {
        const auto histories = read_histories(conn, vehicle_id);
        auto stmt = conn.prepare(kOpenReminders);
        stmt.bind(1, vehicle_id);
        std::vector<ServiceDue> out;
        while (stmt.step()) {
            ServiceDue due;
            due.vehicle_id = integer_column(stmt, 0);
            due.plate = text_column(stmt, 1);
            due.model = text_column(stmt, 2);
            due.party_id = optional_integer_column(stmt, 3);
            due.party_name = optional_text_column(stmt, 4);
            due.party_phone = optional_text_column(stmt, 5);
            due.title = text_column(stmt, 6);
            due.invoice_id = integer_column(stmt, 7);
            due.done_at = integer_column(stmt, 8);
            due.odometer = optional_integer_column(stmt, 9);
            due.next_odometer = integer_column(stmt, 10);
            due.item_id = integer_column(stmt, 11);
            const auto history = histories.find(due.vehicle_id);
            if (history == histories.end()) continue;  // a vehicle without readings has no estimate
            const DueEstimate estimate = estimate_due(history->second, due.next_odometer, now);
            due.last_odometer = estimate.last_odometer;
            due.estimated_odometer = estimate.estimated_odometer;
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

ordered_json serialize_service_due(const std::vector<ServiceDue>& dues) {
    ordered_json rows = ordered_json::array();
    for (const auto& d : dues) {
        rows.push_back(ordered_json{
            {"vehicleId", d.vehicle_id},
            {"plate", d.plate},
            {"model", d.model},
            {"partyId", nullable(d.party_id)},
            {"partyName", nullable(d.party_name)},
            {"partyPhone", nullable(d.party_phone)},
            {"title", d.title},
            {"invoiceId", d.invoice_id},
            {"itemId", d.item_id},
            {"doneAt", d.done_at},
            {"odometer", nullable(d.odometer)},
            {"nextOdometer", d.next_odometer},
            {"lastOdometer", d.last_odometer},
            {"estimatedOdometer", d.estimated_odometer},
            {"dailyKm", d.daily_km},
            {"dueAt", d.due_at},
        });
    }
    return rows;
}

Reply list_service_dues(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    return Reply::of(serialize_service_due(compute_service_dues(conn, std::nullopt, now_unix_seconds())));
}

Reply close_service_reminder(const Args& args, App& app) {
    const std::int64_t item_id = args.integer("itemId");
    Connection conn = open_active_connection(app.database());
    const std::int64_t now = now_unix_seconds();
    const int changed = with_db_error("بستن یادآوری ناموفق بود", [&] {
        conn.run(kCloseReminder, now, item_id);
        return conn.changes();
    });
    if (changed == 0) throw CommandError("این یادآوری پیدا نشد یا قبلاً بسته شده است");
    return Reply::null();
}

}  // namespace kilomark
