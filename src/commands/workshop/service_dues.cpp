#include "commands/workshop/service_dues.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <tuple>

#include "app/kept_list.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "base/reply.h"
#include "commands/workshop/kept_service_dues.h"
#include "commands/workshop/workshop_commands.h"
#include "records/by_id.h"
#include "records/json_text.h"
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

// Vehicles numbered 0, 1, 2, ... in the order their invoices are first seen.
struct VehiclePlaces {
    explicit VehiclePlaces(bool dense) : of_id(dense) {}
    struct Place {
        bool known = false;
        std::uint32_t place = 0;
    };
    ById<Place> of_id;
    std::vector<std::int64_t> ids;

    std::uint32_t place_of(std::int64_t vehicle_id) {
        Place& p = of_id[vehicle_id];
        if (!p.known) {
            p = {true, static_cast<std::uint32_t>(ids.size())};
            ids.push_back(vehicle_id);
        }
        return p.place;
    }
};

// One active invoice written for a vehicle.
struct Visit {
    bool known = false;
    std::int64_t vehicle_id = 0;
    std::int64_t at = 0;
    std::optional<std::int64_t> odometer;
    std::uint32_t vehicle_place = 0;  // in Visits::vehicles
};

// A vehicle's first and last odometer readings by (date, invoice id): all the estimate reads of them.
struct ReadingSpan {
    bool known = false;
    std::int64_t first_id = 0, last_id = 0;
    OdometerReading first, last;
};

struct Visits {
    // One vehicle's few ids are kept in maps: a table as long as the highest id would cost more.
    explicit Visits(bool whole_shop)
        : dense_ids(whole_shop), vehicles(whole_shop), of_invoice(whole_shop), readings_of_vehicle(whole_shop) {}
    bool dense_ids;
    VehiclePlaces vehicles;
    ById<Visit> of_invoice;
    ById<ReadingSpan> readings_of_vehicle;
};

Visits read_visits(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    auto stmt = conn.prepare(vehicle_id ? kOneVehicleVisits : kAllVisits);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    Visits visits(!vehicle_id);
    while (stmt.step()) {
        const std::int64_t id = integer_column(stmt, 0);
        const std::int64_t vehicle_id = integer_column(stmt, 1);
        const Visit visit{true, vehicle_id, integer_column(stmt, 2), optional_integer_column(stmt, 3),
                          visits.vehicles.place_of(vehicle_id)};
        visits.of_invoice[id] = visit;
        if (!visit.odometer) continue;
        const OdometerReading reading{visit.at, *visit.odometer};
        auto& r = visits.readings_of_vehicle[visit.vehicle_id];
        if (!r.known) {
            r = {true, id, id, reading, reading};
            continue;
        }
        if (std::tie(visit.at, id) < std::tie(r.first.at, r.first_id)) r.first_id = id, r.first = reading;
        if (std::tie(visit.at, id) > std::tie(r.last.at, r.last_id)) r.last_id = id, r.last = reading;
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

// An open reminder as the grouping finds it: the newest line of one (vehicle, work).
struct NewestLine {
    std::int64_t vehicle_id = 0, invoice_id = 0, item_id = 0;
    std::int64_t next_odometer = 0;
    std::uint32_t work = 0;   // in `works`
    std::uint32_t title = 0;  // in `titles`
};

struct NewestLines {
    TextNumbers works, titles;
    std::vector<NewestLine> lines;  // open ones, in (vehicle, work) order
};

constexpr std::int64_t kLatestScale = 1'000'000'000;

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint32_t kTitleIsWork = UINT32_MAX;

// The work number of a product's line, by product id, so that the text is numbered once per product.
struct ProductWork {
    bool known = false;
    std::uint32_t work = 0;
};

// The number of a line's work, its text (the same text the definition groups by) left in `work`; each
// column is read once. Texts are read as their bytes: a title that is not UTF-8 fails where the reply
// writes it.
std::uint32_t work_number_of(const Statement& s, TextNumbers& works, ById<ProductWork>& product_works,
                             std::string& work) {
    const std::optional<std::int64_t> product_id = optional_integer_column(s, 5);
    const std::string_view service = text_bytes_column_view(s, 4);
    if (!service.empty()) {
        work.assign(1, 's').append(service);
        return works.number_of(work);
    }
    if (!product_id) {
        work.assign(1, 't').append(text_bytes_column_view(s, 6));
        return works.number_of(work);
    }
    work.assign(1, 'p');
    ProductWork& known = product_works[*product_id];
    if (!known.known) {
        work.append(std::to_string(*product_id));
        known = {true, works.number_of(work)};
    }
    return known.work;
}

// Whether the line's cells hold the types the grouping below reads them as. The definition's query
// only compares most of them (a closing time is only tested for NULL, a product id only joined into a
// text), so a cell of another type in a hand-edited file is left to that query instead of refused.
bool line_of_usual_types(const Statement& s) {
    const auto type = [&](int column) { return sqlite3_column_type(s.handle(), column); };
    const auto integer_or_null = [&](int column) { return type(column) == SQLITE_INTEGER || type(column) == SQLITE_NULL; };
    return integer_or_null(2) && type(4) == SQLITE_TEXT && integer_or_null(5) && type(6) == SQLITE_TEXT;
}

// What the grouping needs of one line: its vehicle (as a place in `VehiclePlaces`), its work, its
// ordering key, and its place among the lines that would be open reminders (kNone when it would not).
struct LineKey {
    std::uint32_t vehicle = 0;
    std::uint32_t work = 0;
    std::int64_t latest = 0;  // invoice date * 10^9 + line id, as the definition orders them
    std::uint32_t open = kNone;
};

// The line keys regrouped by vehicle (a counting sort: two passes, no comparisons), each vehicle's
// lines in scan order; `starts[v]` .. `starts[v + 1]` are vehicle v's.
struct LinesByVehicle {
    std::vector<LineKey> keys;
    std::vector<std::uint32_t> starts;
};

LinesByVehicle group_by_vehicle(const std::vector<LineKey>& keys, std::size_t vehicle_count) {
    LinesByVehicle out;
    out.starts.assign(vehicle_count + 1, 0);
    for (const LineKey& key : keys) ++out.starts[key.vehicle + 1];
    for (std::size_t v = 0; v < vehicle_count; ++v) out.starts[v + 1] += out.starts[v];
    std::vector<std::uint32_t> next(out.starts.begin(), out.starts.end() - 1);
    out.keys.resize(keys.size());
    for (const LineKey& key : keys) out.keys[next[key.vehicle]++] = key;
    return out;
}

// Per (vehicle, work) the newest line while it is an open reminder, in (vehicle, work) order as SQLite's
// grouping hands them out; nullopt when a date is too far out for the ordering key or a cell is of an
// unusual type (both left to the definition's query). The lines are read
// in one plain scan; the grouping then runs vehicle by vehicle over a few lines at a time.
std::optional<NewestLines> newest_lines(Connection& conn, std::optional<std::int64_t> vehicle_id,
                                        const Visits& visits) {
    auto stmt = conn.prepare(vehicle_id ? kOneVehicleLines : kAllLines);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    NewestLines out;
    std::vector<NewestLine> open;  // the lines that would be open reminders, should they be the newest
    std::vector<LineKey> keys;
    ById<ProductWork> product_works(visits.dense_ids);
    std::string work, title;
    while (stmt.step()) {
        const std::optional<std::int64_t> invoice_of_line = integer_column_or_none(stmt, 0);
        if (!invoice_of_line) return std::nullopt;
        const std::int64_t invoice_id = *invoice_of_line;
        const Visit* visit = visits.of_invoice.find(invoice_id);
        if (!visit) continue;
        if (!line_of_usual_types(stmt)) return std::nullopt;
        const std::int64_t item_id = integer_column(stmt, 1);
        LineKey key;
        if (__builtin_mul_overflow(visit->at, kLatestScale, &key.latest) ||
            __builtin_add_overflow(key.latest, item_id, &key.latest)) {
            return std::nullopt;
        }
        key.vehicle = visit->vehicle_place;
        key.work = work_number_of(stmt, out.works, product_works, work);
        const std::optional<std::int64_t> next_odometer = optional_integer_column(stmt, 2);
        if (next_odometer && null_column(stmt, 3)) {
            key.open = static_cast<std::uint32_t>(open.size());
            NewestLine& line = open.emplace_back();
            line = {visit->vehicle_id, invoice_id, item_id, *next_odometer, key.work, kTitleIsWork};
            // The title is the work's own text but for a product's line, whose title is its own.
            if (work.front() == 'p') {
                title.assign(text_bytes_column_view(stmt, 6));
                line.title = out.titles.number_of(title);
            }
        }
        keys.push_back(key);
    }
    const LinesByVehicle by_vehicle = group_by_vehicle(keys, visits.vehicles.ids.size());
    keys = {};
    // The works' places in text order, which the grouping's order follows.
    std::vector<std::uint32_t> by_text(out.works.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) by_text[i] = i;
    std::sort(by_text.begin(), by_text.end(),
              [&](std::uint32_t a, std::uint32_t b) { return out.works.text(a) < out.works.text(b); });
    std::vector<std::uint32_t> rank(by_text.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) rank[by_text[i]] = i;
    // Vehicles in id order, and per vehicle its works' newest lines.
    const std::vector<std::int64_t>& vehicle_ids = visits.vehicles.ids;
    std::vector<std::uint32_t> vehicle_order(vehicle_ids.size());
    for (std::uint32_t i = 0; i < vehicle_order.size(); ++i) vehicle_order[i] = i;
    std::sort(vehicle_order.begin(), vehicle_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return vehicle_ids[a] < vehicle_ids[b]; });
    std::vector<LineKey> newest;
    for (const std::uint32_t v : vehicle_order) {
        newest.clear();
        for (std::uint32_t i = by_vehicle.starts[v]; i < by_vehicle.starts[v + 1]; ++i) {
            const LineKey& key = by_vehicle.keys[i];
            auto slot = std::find_if(newest.begin(), newest.end(), [&](const LineKey& n) { return n.work == key.work; });
            if (slot == newest.end()) {
                newest.push_back(key);
            } else if (key.latest > slot->latest) {
                *slot = key;
            }
        }
        std::erase_if(newest, [](const LineKey& n) { return n.open == kNone; });
        std::sort(newest.begin(), newest.end(),
                  [&](const LineKey& a, const LineKey& b) { return rank[a.work] < rank[b.work]; });
        for (const LineKey& n : newest) out.lines.push_back(open[n.open]);
    }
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
    ById<OwnerSlot> of_vehicle(!vehicle_id);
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

// Sorts by due time, vehicle and title, keeping the order of equal reminders.
void sort_by_due_time(std::vector<ServiceDue>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ServiceDue& a, const ServiceDue& b) {
        return std::tie(a.due_at, a.vehicle_id, a.title) < std::tie(b.due_at, b.vehicle_id, b.title);
    });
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
        due.next_odometer = line.next_odometer;
        due.item_id = line.item_id;
        out.rows.push_back(std::move(due));
    }
    return out;
}

}  // namespace

std::int64_t estimated_odometer(const OdometerReading& last, std::int64_t daily_km, std::int64_t now) {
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
    const Wide days_to_go = (remaining + due.daily_km - 1) / due.daily_km;
    due.due_at = held(last.at + days_to_go * kSecondsPerDay);
    return due;
}

DueEstimate estimate_due(const std::vector<OdometerReading>& readings, std::int64_t next_odometer, std::int64_t now) {
    return estimate_due(readings.front(), readings.back(), next_odometer, now);
}

namespace {

ServiceDues gather(Connection& conn, std::optional<std::int64_t> vehicle_id, bool by_definition) {
    ServiceDues dues = with_db_error(kReadServiceDuesFailed, [&] {
        const Visits visits = read_visits(conn, vehicle_id);
        auto found = by_definition ? std::nullopt : reminders_by_scan(conn, vehicle_id, visits);
        ServiceDues reminders = found ? std::move(*found) : reminders_by_definition(conn, vehicle_id);
        // A vehicle without readings has no estimate, so its reminders are left out.
        std::erase_if(reminders.rows, [&](const ServiceDue& due) {
            return !visits.readings_of_vehicle.find(due.vehicle_id);
        });
        for (ServiceDue& due : reminders.rows) {
            const ReadingSpan& history = *visits.readings_of_vehicle.find(due.vehicle_id);
            // The clock is not read: the due time counts from the newest reading, not from now.
            const DueEstimate estimate = estimate_due(history.first, history.last, due.next_odometer, 0);
            due.last_at = history.last.at;
            due.last_odometer = estimate.last_odometer;
            due.daily_km = estimate.daily_km;
            due.due_at = estimate.due_at;
        }
        return reminders;
    });
    sort_by_due_time(dues.rows);
    return dues;
}

}  // namespace

ServiceDues gather_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    return gather(conn, vehicle_id, false);
}

ServiceDues gather_service_dues_by_definition(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    return gather(conn, vehicle_id, true);
}

ServiceDues compute_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id, std::int64_t now) {
    ServiceDues dues = gather_service_dues(conn, vehicle_id);
    for (ServiceDue& due : dues.rows) {
        due.estimated_odometer = estimated_odometer({due.last_at, due.last_odometer}, due.daily_km, now);
    }
    return dues;
}

void write_service_due(JsonText& out, const ServiceDue& d, std::size_t* estimate_at) {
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
    out.key("estimatedOdometer");
    if (estimate_at) *estimate_at = out.text().size();
    out.value(estimate_at ? std::int64_t{0} : d.estimated_odometer);
    out.member("dailyKm", d.daily_km);
    out.member("dueAt", d.due_at);
    out.end_object();
}

void write_service_dues(JsonText& out, const ServiceDues& dues) {
    out.begin_array();
    for (const auto& d : dues) write_service_due(out, d);
    out.end_array();
}

namespace {

// The vehicles whose reminders a commit may have changed: its vehicles, those of its invoices (and of
// their lines) and those whose owner's row it changed.
std::set<std::int64_t> vehicles_touched(Connection& conn, const KeptRecords& kept, const Touched& touched) {
    std::set<std::int64_t> vehicles = touched.touched("vehicles");
    const std::set<std::int64_t> invoices = touched.touched("invoices");
    if (!invoices.empty()) {
        auto stmt = conn.prepare("SELECT vehicle_id FROM invoices WHERE id=?1");
        for (const std::int64_t invoice : invoices) {
            stmt.reset();
            stmt.bind(1, invoice);
            if (stmt.step()) {
                if (const auto vehicle = optional_integer_column(stmt, 0)) vehicles.insert(*vehicle);
            }
        }
    }
    vehicles.merge(kept.groups_showing(touched, {"parties"}));
    return vehicles;
}

// The reminders of the shop as last read, brought up to date by the vehicles each commit since touched.
std::shared_ptr<const KeptServiceDues> kept_service_dues(App& app) {
    return kept_part(
        app, app.kept_answers().service_dues, 0,
        [](Connection& conn) {
            const ServiceDues dues = gather_service_dues(conn, std::nullopt);
            // A stored title that is not UTF-8 fails here, as a read of the list.
            return with_db_error(kReadServiceDuesFailed, [&] { return KeptServiceDues(dues); });
        },
        [](PatchReads& reads, const KeptServiceDues& kept, const Touched& touched) -> KeptAnswer<KeptServiceDues>::Patched {
            const KeptRecords& records = *kept.records();
            if (touched.touched("vehicles").empty() && touched.touched("invoices").empty() && !touched.any_changed("parties")) {
                return std::shared_ptr<const KeptServiceDues>();
            }
            const std::set<std::int64_t> vehicles =
                with_db_error(kReadServiceDuesFailed, [&] { return vehicles_touched(reads.conn(), records, touched); });
            auto patched = patch_groups(reads, records, vehicles, [](Connection& conn, std::int64_t vehicle, std::vector<KeptRecordPtr>& into) {
                const ServiceDues dues = gather_service_dues(conn, vehicle);
                for (auto& record : with_db_error(kReadServiceDuesFailed, [&] { return KeptServiceDues::records_of(dues); })) {
                    into.push_back(std::move(record));
                }
            });
            if (!patched) return std::nullopt;
            if (!*patched) return std::shared_ptr<const KeptServiceDues>();
            return std::make_shared<const KeptServiceDues>(std::move(*patched));
        });
}

// The most reminders one summary lists: more is what the whole list is for.
constexpr std::int64_t kMostInSummary = 100;

}  // namespace

Reply list_service_dues(const Args&, App& app) {
    const std::int64_t now = now_unix_seconds();
    const auto kept = kept_service_dues(app);
    // The shell makes the page's text of the kept records once and puts this call's estimates in it; the
    // reply's own text (17 MB on a ten-year shop) is written only for a reader that asks for it.
    std::vector<std::int64_t> estimates = kept->estimates_at(now);
    auto reply_text = [kept, estimates] { return kept->reply_with(estimates); };
    return Reply::kept_records(kept->records(), std::move(reply_text), "estimatedOdometer", std::move(estimates))
        .versioned_by(app.kept_answers().versions.service_dues);
}

Reply get_service_due_summary(const Args& args, App& app) {
    const std::int64_t until = args.integer("until");
    const std::int64_t first = args.integer("first");
    if (first < 0 || first > kMostInSummary) {
        throw CommandError("تعداد یادآوریها باید بین 0 و " + std::to_string(kMostInSummary) + " باشد");
    }
    return Reply::json_written(kept_service_dues(app)->summary_at(now_unix_seconds(), until, static_cast<std::size_t>(first)));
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
