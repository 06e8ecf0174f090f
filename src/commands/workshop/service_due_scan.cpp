#include "commands/workshop/service_due_scan.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "records/by_id.h"
#include "base/command_error.h"
#include "commands/workshop/service_due_estimate.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// What the rule reads, each in one plain scan: the active invoices written for a vehicle, their lines,
// and the active vehicles with their owners. The lines are grouped here rather than by SQL, whose
// grouping would sort every line of the shop.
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

// The work number of a product's line, by product id, so that the text is numbered once per product.
struct ProductWork {
    bool known = false;
    std::uint32_t work = 0;
};

// The number of a line's work, its text left in `work` (for a product held by id, "p" alone). Texts are
// read as their bytes: a title that is not UTF-8 fails where the reply writes it. A service name that is
// NULL counts as none; a product id of another type than an integer is a work of its own, by its text.
std::uint32_t work_number_of(const Statement& s, TextNumbers& works, ById<ProductWork>& product_works,
                             std::string& work) {
    const std::optional<std::string_view> service = optional_text_bytes_column_view(s, 4);
    if (service && !service->empty()) {
        work.assign(1, 's').append(*service);
        return works.number_of(work);
    }
    if (null_column(s, 5)) {
        work.assign(1, 't').append(text_bytes_column_view(s, 6));
        return works.number_of(work);
    }
    work.assign(1, 'p');
    const std::optional<std::int64_t> product_id = integer_column_or_none(s, 5);
    if (!product_id) return works.number_of(work.append(s.text_view(5)));
    ProductWork& known = product_works[*product_id];
    if (!known.known) known = {true, works.number_of(work + std::to_string(*product_id))};
    return known.work;
}

// A line that would be a reminder should it be the newest of its work: it has a reading and its reminder
// is not closed (the closing time is only tested for NULL).
struct OpenLine {
    std::int64_t invoice_id = 0, item_id = 0;
    std::optional<std::int64_t> next_odometer;  // none when the reading is not an integer
    std::optional<std::uint32_t> title;         // in NewestLines::titles for a product's line; else its work's text
    // Why the reading could not be read (in NewestLines::unreadable): a failure only where it is read,
    // should this line be the newest of its work (an older line's reading is never read).
    std::optional<std::uint32_t> unreadable;
};

// What the grouping needs of one line.
struct LineKey {
    std::uint32_t vehicle = 0;  // its place in Visits::vehicles
    std::uint32_t work = 0;     // in NewestLines::works
    std::int64_t at = 0, item_id = 0;  // the rule's order: its invoice's date, then the line id
    std::optional<std::uint32_t> open;  // in NewestLines::open
};

// Every line's key regrouped by vehicle, each vehicle's in scan order: `starts[v]` .. `starts[v + 1]`
// are vehicle v's. A counting sort (two passes, no comparisons) keeps the memory read in order.
struct NewestLines {
    TextNumbers works, titles;
    std::vector<OpenLine> open;
    std::vector<std::string> unreadable;
    std::vector<LineKey> keys;
    std::vector<std::uint32_t> starts;
};

void group_by_vehicle(std::vector<LineKey> keys, std::size_t vehicle_count, NewestLines& out) {
    out.starts.assign(vehicle_count + 1, 0);
    for (const LineKey& key : keys) ++out.starts[key.vehicle + 1];
    for (std::size_t v = 0; v < vehicle_count; ++v) out.starts[v + 1] += out.starts[v];
    std::vector<std::uint32_t> next(out.starts.begin(), out.starts.end() - 1);
    out.keys.resize(keys.size());
    for (const LineKey& key : keys) out.keys[next[key.vehicle]++] = key;
}

// The line as an open one, when it is.
std::optional<OpenLine> open_line(const Statement& s, std::int64_t invoice_id, std::int64_t item_id, bool product_work,
                                  NewestLines& out, std::string& title) {
    if (null_column(s, 2) || !null_column(s, 3)) return std::nullopt;
    OpenLine line;
    line.invoice_id = invoice_id;
    line.item_id = item_id;
    line.next_odometer = integer_column_or_none(s, 2);
    if (!line.next_odometer) {
        try {
            integer_column(s, 2);
        } catch (const SqliteError& error) {
            line.unreadable = static_cast<std::uint32_t>(out.unreadable.size());
            out.unreadable.emplace_back(error.what());
        }
    }
    if (product_work) line.title = out.titles.number_of(title.assign(text_bytes_column_view(s, 6)));
    return line;
}

NewestLines newest_lines(Connection& conn, std::optional<std::int64_t> vehicle_id, const Visits& visits) {
    auto stmt = conn.prepare(vehicle_id ? kOneVehicleLines : kAllLines);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    NewestLines out;
    std::vector<LineKey> keys;
    ById<ProductWork> product_works(visits.dense_ids);
    std::string work, title;
    while (stmt.step()) {
        // A line whose invoice id is not an integer belongs to no invoice.
        const std::optional<std::int64_t> invoice_id = integer_column_or_none(stmt, 0);
        const Visit* visit = invoice_id ? visits.of_invoice.find(*invoice_id) : nullptr;
        if (!visit) continue;
        LineKey& key = keys.emplace_back();
        key.vehicle = visit->vehicle_place;
        key.work = work_number_of(stmt, out.works, product_works, work);
        key.at = visit->at;
        key.item_id = integer_column(stmt, 1);
        if (auto line = open_line(stmt, *invoice_id, key.item_id, work.front() == 'p', out, title)) {
            key.open = static_cast<std::uint32_t>(out.open.size());
            out.open.push_back(std::move(*line));
        }
    }
    group_by_vehicle(std::move(keys), visits.vehicles.ids.size(), out);
    return out;
}

// An active vehicle's plate and model and its owner.
struct VehicleOwner {
    std::string plate, model;
    std::optional<std::int64_t> party_id;
    std::optional<std::string> party_name, party_phone;
};

struct Owners {
    explicit Owners(bool whole_shop) : of_vehicle(whole_shop) {}
    struct Slot {
        bool known = false;
        std::uint32_t place = 0;  // in `owners`
    };
    ById<Slot> of_vehicle;
    std::vector<VehicleOwner> owners;

    const VehicleOwner* find(std::int64_t vehicle_id) const {
        const Slot* slot = of_vehicle.find(vehicle_id);
        return slot ? &owners[slot->place] : nullptr;
    }
};

Owners read_owners(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    auto stmt = conn.prepare(vehicle_id ? kOneOwner : kAllOwners);
    if (vehicle_id) stmt.bind(1, *vehicle_id);
    Owners out(!vehicle_id);
    while (stmt.step()) {
        out.of_vehicle[integer_column(stmt, 0)] = {true, static_cast<std::uint32_t>(out.owners.size())};
        out.owners.push_back({text_column(stmt, 1), text_column(stmt, 2), optional_integer_column(stmt, 3),
                              optional_text_column(stmt, 4), optional_text_column(stmt, 5)});
    }
    return out;
}

// A reminder found, with what it is sorted by; written out as a ServiceDue once in its place.
struct Found {
    std::int64_t vehicle_id = 0;
    std::string_view title;
    const OpenLine* line = nullptr;
    const VehicleOwner* owner = nullptr;
    const ReadingSpan* readings = nullptr;
    DueEstimate estimate;
};

ServiceDue service_due_of(const Found& found, const Visits& visits) {
    const OpenLine& line = *found.line;
    const Visit& visit = *visits.of_invoice.find(line.invoice_id);
    ServiceDue due;
    due.vehicle_id = found.vehicle_id;
    due.plate = found.owner->plate;
    due.model = found.owner->model;
    due.party_id = found.owner->party_id;
    due.party_name = found.owner->party_name;
    due.party_phone = found.owner->party_phone;
    due.title = found.title;
    due.invoice_id = line.invoice_id;
    due.item_id = line.item_id;
    due.done_at = visit.at;
    due.odometer = visit.odometer;
    due.next_odometer = *line.next_odometer;
    due.last_at = found.readings->last.at;
    due.last_odometer = found.estimate.last_odometer;
    due.daily_km = found.estimate.daily_km;
    due.due_at = found.estimate.due_at;
    return due;
}

ServiceDues read_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    const Visits visits = read_visits(conn, vehicle_id);
    NewestLines newest = newest_lines(conn, vehicle_id, visits);
    const Owners owners = read_owners(conn, vehicle_id);
    // The works' places in text order, which a vehicle's reminders follow.
    std::vector<std::uint32_t> by_text(newest.works.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) by_text[i] = i;
    std::sort(by_text.begin(), by_text.end(),
              [&](std::uint32_t a, std::uint32_t b) { return newest.works.text(a) < newest.works.text(b); });
    std::vector<std::uint32_t> rank(by_text.size());
    for (std::uint32_t i = 0; i < by_text.size(); ++i) rank[by_text[i]] = i;
    // Vehicles in id order.
    const std::vector<std::int64_t>& vehicle_ids = visits.vehicles.ids;
    std::vector<std::uint32_t> vehicle_order(vehicle_ids.size());
    for (std::uint32_t i = 0; i < vehicle_order.size(); ++i) vehicle_order[i] = i;
    std::sort(vehicle_order.begin(), vehicle_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return vehicle_ids[a] < vehicle_ids[b]; });
    // The reminders in (vehicle, work) order, then sorted by due time, vehicle and title.
    std::vector<Found> found;
    std::vector<LineKey> works_newest;  // of one vehicle
    for (const std::uint32_t place : vehicle_order) {
        const std::int64_t vehicle = vehicle_ids[place];
        const VehicleOwner* owner = owners.find(vehicle);
        if (!owner) continue;
        works_newest.clear();
        for (std::uint32_t i = newest.starts[place]; i < newest.starts[place + 1]; ++i) {
            const LineKey& key = newest.keys[i];
            auto slot = std::find_if(works_newest.begin(), works_newest.end(),
                                     [&](const LineKey& n) { return n.work == key.work; });
            if (slot == works_newest.end()) {
                works_newest.push_back(key);
            } else if (std::tie(key.at, key.item_id) > std::tie(slot->at, slot->item_id)) {
                *slot = key;
            }
        }
        std::sort(works_newest.begin(), works_newest.end(),
                  [&](const LineKey& a, const LineKey& b) { return rank[a.work] < rank[b.work]; });
        const ReadingSpan* readings = visits.readings_of_vehicle.find(vehicle);
        for (const LineKey& key : works_newest) {
            if (!key.open) continue;
            const OpenLine& line = newest.open[*key.open];
            if (line.unreadable) throw SqliteError(SQLITE_MISMATCH, newest.unreadable[*line.unreadable]);
            // A vehicle without readings has no estimate, so its reminders are left out.
            if (!readings) continue;
            const std::string_view title = line.title ? std::string_view(newest.titles.text(*line.title))
                                                      : std::string_view(newest.works.text(key.work)).substr(1);
            // The clock is not read: the due time counts from the newest reading, not from now.
            found.push_back({vehicle, title, &line, owner, readings,
                             estimate_due(readings->first, readings->last, *line.next_odometer, 0)});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.estimate.due_at, a.vehicle_id, a.title) < std::tie(b.estimate.due_at, b.vehicle_id, b.title);
    });
    ServiceDues out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(service_due_of(f, visits));
    return out;
}

}  // namespace

ServiceDues gather_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id) {
    return with_db_error(kReadServiceDuesFailed, [&] { return read_service_dues(conn, vehicle_id); });
}

}  // namespace kilomark
