#include "commands/workshop/service_dues.h"

#include <algorithm>
#include <unordered_map>
#include <tuple>

#include "clock.h"
#include "command_error.h"
#include "by_id.h"
#include "commands/workshop/workshop_commands.h"
#include "json_text.h"
#include "reply.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kShortestSpan = 14 * kSecondsPerDay;
constexpr std::int64_t kDefaultDailyKm = 40;
constexpr std::int64_t kLowestDailyKm = 5;
constexpr std::int64_t kHighestDailyKm = 1000;

// What the reminders are built from: the active invoices written for a vehicle, and their lines.
constexpr const char* kAllVisits =
    "SELECT id, vehicle_id, at, odometer FROM invoices WHERE status='active' AND vehicle_id IS NOT NULL";
constexpr const char* kOneVehicleVisits =
    "SELECT id, vehicle_id, at, odometer FROM invoices WHERE status='active' AND vehicle_id=?1";
constexpr const char* kAllLines =
    "SELECT invoice_id, id, next_odometer, reminder_closed_at, service_name, product_id, title FROM invoice_items";
constexpr const char* kOneVehicleLines =
    "SELECT invoice_id, id, next_odometer, reminder_closed_at, service_name, product_id, title FROM invoice_items"
    " WHERE invoice_id IN (SELECT id FROM invoices WHERE status='active' AND vehicle_id=?1)";
constexpr const char* kAllOwners =
    "SELECT v.id, v.plate, v.model, v.party_id, p.name, p.phone FROM vehicles v"
    " LEFT JOIN parties p ON p.id=v.party_id WHERE v.active=1";
constexpr const char* kOneOwner =
    "SELECT v.id, v.plate, v.model, v.party_id, p.name, p.phone FROM vehicles v"
    " LEFT JOIN parties p ON p.id=v.party_id WHERE v.active=1 AND v.id=?1";
// The system's definition of a reminder, kept for the rare shop whose dates are too far from today for
// the ordering key below to fit in 64 bits. Per (vehicle, work), SQLite takes the bare columns from the
// row that holds MAX(latest): the newest line by invoice date, then by line id. The filter comes after
// the grouping.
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

// One active invoice written for a vehicle.
struct Visit {
    bool known = false;
    std::int64_t vehicle_id = 0;
    std::int64_t at = 0;
    std::optional<std::int64_t> odometer;
};

// A vehicle's first and last odometer readings by (date, invoice id): all the estimate reads of them.
struct ReadingSpan {
    bool known = false;
    std::int64_t first_at = 0, first_id = 0, last_at = 0, last_id = 0;
    std::vector<OdometerReading> readings;  // first, and last when it is another invoice
};

struct Visits {
    ById<Visit> of_invoice;
    ById<ReadingSpan> readings_of_vehicle;
    std::vector<std::int64_t> vehicles_with_readings;
};

Visits read_visits(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    auto stmt = conn.prepare(vehicle_id ? kOneVehicleVisits : kAllVisits);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    Visits visits;
    while (stmt.step()) {
        const std::int64_t id = integer_column(stmt, 0);
        const Visit visit{true, integer_column(stmt, 1), integer_column(stmt, 2), optional_integer_column(stmt, 3)};
        visits.of_invoice[id] = visit;
        if (!visit.odometer) continue;
        const OdometerReading reading{visit.at, *visit.odometer};
        auto& r = visits.readings_of_vehicle[visit.vehicle_id];
        if (!r.known) {
            r = {true, visit.at, id, visit.at, id, {reading}};
            visits.vehicles_with_readings.push_back(visit.vehicle_id);
            continue;
        }
        if (std::tie(visit.at, id) < std::tie(r.first_at, r.first_id)) {
            r.first_at = visit.at, r.first_id = id;
            r.readings.front() = reading;
        }
        if (std::tie(visit.at, id) > std::tie(r.last_at, r.last_id)) {
            r.last_at = visit.at, r.last_id = id;
            if (r.readings.size() == 1) r.readings.push_back(reading);
            r.readings.back() = reading;
        }
    }
    for (const std::int64_t vehicle : visits.vehicles_with_readings) {
        auto& r = visits.readings_of_vehicle[vehicle];
        if (r.readings.size() == 2 && r.first_id == r.last_id) r.readings.pop_back();
    }
    return visits;
}

// Texts numbered in the order they are first seen, so that a line carries numbers instead of strings.
class TextNumbers {
public:
    std::uint32_t number_of(const std::string& text) {
        const auto [found, added] = numbers_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
        if (added) texts_.push_back(&found->first);
        return found->second;
    }
    const std::string& text(std::uint32_t number) const { return *texts_[number]; }
    std::size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::uint32_t> numbers_;
    std::vector<const std::string*> texts_;
};

// The newest line of one (vehicle, work) so far.
struct NewestLine {
    std::int64_t latest = 0;  // invoice date * 10^9 + line id, as the definition orders them
    std::int64_t vehicle_id = 0, invoice_id = 0, item_id = 0;
    std::optional<std::int64_t> next_odometer;
    bool closed = false;
    std::uint32_t work = 0;   // in `works`
    std::uint32_t title = 0;  // in `titles`
};

struct NewestLines {
    TextNumbers works, titles;
    std::vector<NewestLine> lines;  // open ones, in (vehicle, work) order
};

constexpr std::int64_t kLatestScale = 1'000'000'000;

// The work of a line, the same text the definition groups by, written into `work`.
void work_of(const Statement& s, std::string& work) {
    const std::string_view service = s.text_view(4);
    if (!service.empty() && !s.is_null(4)) {
        work.assign(1, 's').append(service);
    } else if (!s.is_null(5)) {
        work.assign(1, 'p').append(s.text_view(5));
    } else {
        work.assign(1, 't').append(s.text_view(6));
    }
}

// A vehicle's works so far, each with its newest line's place: a vehicle has only a few.
struct WorksOfVehicle {
    bool known = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> newest;  // (work, place in the lines)

    std::pair<std::uint32_t, bool> place_of(std::uint32_t work, std::size_t next_place) {
        for (const auto& [w, place] : newest) {
            if (w == work) return {place, false};
        }
        newest.emplace_back(work, static_cast<std::uint32_t>(next_place));
        return {static_cast<std::uint32_t>(next_place), true};
    }
};

constexpr std::uint32_t kTitleIsWork = UINT32_MAX;

// The work number of a product's line, by product id, so that the text is numbered once per product.
struct ProductWork {
    bool known = false;
    std::uint32_t work = 0;
};

// The number of a line's work, its text left in `work`.
std::uint32_t work_number_of(const Statement& s, TextNumbers& works, ById<ProductWork>& product_works,
                             std::string& work) {
    const bool by_product = s.text_view(4).empty() && sqlite3_column_type(s.handle(), 5) == SQLITE_INTEGER;
    if (!by_product) {
        work_of(s, work);
        return works.number_of(work);
    }
    work.assign(1, 'p');
    ProductWork& known = product_works[s.int64(5)];
    if (!known.known) {
        work.append(s.text_view(5));
        known = {true, works.number_of(work)};
    }
    return known.work;
}

// Per (vehicle, work) the newest line, in (vehicle, work) order as SQLite's grouping hands them out;
// nullopt when a date is too far out for the ordering key.
std::optional<NewestLines> newest_lines(Connection& conn, std::optional<std::int64_t> vehicle_id,
                                        const Visits& visits) {
    auto stmt = conn.prepare(vehicle_id ? kOneVehicleLines : kAllLines);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    NewestLines out;
    std::vector<NewestLine> newest;
    ById<WorksOfVehicle> works_of_vehicle;
    ById<ProductWork> product_works;
    std::string work, title;
    while (stmt.step()) {
        const std::int64_t invoice_id = stmt.int64(0);
        const Visit* visit = visits.of_invoice.find(invoice_id);
        if (!visit) continue;
        const std::int64_t item_id = stmt.int64(1);
        std::int64_t latest;
        if (stmt.is_null(1) || __builtin_mul_overflow(visit->at, kLatestScale, &latest) ||
            __builtin_add_overflow(latest, item_id, &latest)) {
            return std::nullopt;
        }
        const std::uint32_t work_number = work_number_of(stmt, out.works, product_works, work);
        const auto [place, added] = works_of_vehicle[visit->vehicle_id].place_of(work_number, newest.size());
        if (added) {
            newest.emplace_back();
        } else if (newest[place].latest >= latest) {
            continue;
        }
        NewestLine& n = newest[place];
        n.latest = latest;
        n.vehicle_id = visit->vehicle_id;
        n.invoice_id = invoice_id;
        n.item_id = item_id;
        n.next_odometer = optional_integer_column(stmt, 2);
        n.closed = !stmt.is_null(3);
        n.work = work_number;
        // The title is the work's own text but for a product's line, whose title is its own.
        if (work.front() == 'p') {
            title.assign(stmt.text_view(6));
            n.title = out.titles.number_of(title);
        } else {
            n.title = kTitleIsWork;
        }
    }
    // The works' places in text order, which the grouping's order follows.
    std::vector<std::uint32_t> by_text(out.works.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) by_text[i] = i;
    std::sort(by_text.begin(), by_text.end(),
              [&](std::uint32_t a, std::uint32_t b) { return out.works.text(a) < out.works.text(b); });
    std::vector<std::uint32_t> rank(by_text.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) rank[by_text[i]] = i;
    for (NewestLine& line : newest) {
        if (line.next_odometer && !line.closed) out.lines.push_back(line);
    }
    std::sort(out.lines.begin(), out.lines.end(), [&](const NewestLine& a, const NewestLine& b) {
        return std::tie(a.vehicle_id, rank[a.work]) < std::tie(b.vehicle_id, rank[b.work]);
    });
    return out;
}

struct OwnerSlot {
    bool known = false;
    const VehicleOwner* owner = nullptr;
};

VehicleOwner owner_of_row(const Statement& stmt, int first) {
    return VehicleOwner{text_column(stmt, first), text_column(stmt, first + 1), optional_integer_column(stmt, first + 2),
                        optional_text_column(stmt, first + 3), optional_text_column(stmt, first + 4)};
}

ById<OwnerSlot> read_owners(Connection& conn, std::optional<std::int64_t> vehicle_id, std::deque<VehicleOwner>& owners) {
    auto stmt = conn.prepare(vehicle_id ? kOneOwner : kAllOwners);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    ById<OwnerSlot> of_vehicle;
    while (stmt.step()) {
        owners.push_back(owner_of_row(stmt, 1));
        of_vehicle[integer_column(stmt, 0)] = OwnerSlot{true, &owners.back()};
    }
    return of_vehicle;
}

// The reminders through the definition's own query, in its order.
ServiceDues reminders_by_definition(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    auto stmt = conn.prepare(kOpenReminders);
    stmt.bind(1, vehicle_id);
    ServiceDues out;
    while (stmt.step()) {
        ServiceDue due;
        due.vehicle_id = integer_column(stmt, 0);
        out.owners.push_back(owner_of_row(stmt, 1));
        due.owner = &out.owners.back();
        due.title = text_column(stmt, 6);
        due.invoice_id = integer_column(stmt, 7);
        due.done_at = integer_column(stmt, 8);
        due.odometer = optional_integer_column(stmt, 9);
        due.next_odometer = integer_column(stmt, 10);
        due.item_id = integer_column(stmt, 11);
        out.rows.push_back(std::move(due));
    }
    return out;
}

// The same rows in the same order, from two plain scans merged here: no grouping sort over every line.
std::optional<ServiceDues> reminders_by_scan(Connection& conn, std::optional<std::int64_t> vehicle_id,
                                             const Visits& visits) {
    auto newest = newest_lines(conn, vehicle_id, visits);
    if (!newest) return std::nullopt;
    ServiceDues out;
    const auto owners = read_owners(conn, vehicle_id, out.owners);
    out.rows.reserve(newest->lines.size());
    for (const NewestLine& line : newest->lines) {
        const OwnerSlot* owner = owners.find(line.vehicle_id);
        if (!owner) continue;
        const Visit& visit = *visits.of_invoice.find(line.invoice_id);
        ServiceDue due;
        due.vehicle_id = line.vehicle_id;
        due.owner = owner->owner;
        due.title = line.title == kTitleIsWork ? newest->works.text(line.work).substr(1)
                                               : newest->titles.text(line.title);
        due.invoice_id = line.invoice_id;
        due.done_at = visit.at;
        due.odometer = visit.odometer;
        due.next_odometer = *line.next_odometer;
        due.item_id = line.item_id;
        out.rows.push_back(std::move(due));
    }
    return out;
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

ServiceDues compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id, std::int64_t now) {
    auto dues = with_db_error("خواندن سرویسهای پیش رو ناموفق بود", [&] {
        const Visits visits = read_visits(conn, vehicle_id);
        auto found = reminders_by_scan(conn, vehicle_id, visits);
        ServiceDues reminders = found ? std::move(*found) : reminders_by_definition(conn, vehicle_id);
        ServiceDues out;
        out.owners = std::move(reminders.owners);
        out.rows.reserve(reminders.rows.size());
        for (ServiceDue& due : reminders.rows) {
            const ReadingSpan* history = visits.readings_of_vehicle.find(due.vehicle_id);
            if (!history) continue;  // a vehicle without readings has no estimate
            const DueEstimate estimate = estimate_due(history->readings, due.next_odometer, now);
            due.last_odometer = estimate.last_odometer;
            due.estimated_odometer = estimate.estimated_odometer;
            due.daily_km = estimate.daily_km;
            due.due_at = estimate.due_at;
            out.rows.push_back(std::move(due));
        }
        return out;
    });
    std::stable_sort(dues.rows.begin(), dues.rows.end(), [](const ServiceDue& a, const ServiceDue& b) {
        return std::tie(a.due_at, a.vehicle_id, a.title) < std::tie(b.due_at, b.vehicle_id, b.title);
    });
    return dues;
}

void write_service_dues(JsonText& out, const ServiceDues& dues) {
    out.begin_array();
    for (const auto& d : dues) {
        out.begin_object();
        out.member("vehicleId", d.vehicle_id);
        out.member("plate", d.owner->plate);
        out.member("model", d.owner->model);
        out.member("partyId", d.owner->party_id);
        out.member("partyName", d.owner->party_name);
        out.member("partyPhone", d.owner->party_phone);
        out.member("title", d.title);
        out.member("invoiceId", d.invoice_id);
        out.member("itemId", d.item_id);
        out.member("doneAt", d.done_at);
        out.member("odometer", d.odometer);
        out.member("nextOdometer", d.next_odometer);
        out.member("lastOdometer", d.last_odometer);
        out.member("estimatedOdometer", d.estimated_odometer);
        out.member("dailyKm", d.daily_km);
        out.member("dueAt", d.due_at);
        out.end_object();
    }
    out.end_array();
}

Reply list_service_dues(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    JsonText out;
    write_service_dues(out, compute_service_dues(conn, std::nullopt, now_unix_seconds()));
    return Reply::json_written(out.take());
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
