// The list of active vehicles, newest first. The visit figures the vehicle's description reads by three
// look-ups per vehicle are gathered here from one scan of the invoices; the figures are the same.
#include <algorithm>

#include "app/kept_list.h"
#include "base/command_error.h"
#include "base/reply.h"
#include "commands/workshop/vehicle_record.h"
#include "commands/workshop/workshop_commands.h"
#include "records/by_id.h"
#include "records/json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

const std::string kActiveVehicles =
    "SELECT " + select_list(kVehicleRecord, {{"lastVisitAt", "NULL"}, {"lastOdometer", "NULL"}, {"visits", "0"}}) +
    " FROM " + kVehicleTables + " WHERE v.active=1 ORDER BY v.id DESC";
// The active invoices of active vehicles only, as the description's per-vehicle look-ups read
// them: a damaged cell of a deleted vehicle's invoice never fails the list. The "+" keeps the plain scan
// of the invoices (the vehicle index would visit them one vehicle at a time).
constexpr const char* kActiveVisits =
    "SELECT i.vehicle_id, i.id, i.at, i.odometer FROM invoices i"
    " WHERE i.status='active' AND +i.vehicle_id IN (SELECT id FROM vehicles WHERE active=1)";
constexpr const char* kVisitById = "SELECT vehicle_id, id, at, odometer FROM invoices WHERE id=?1";
// One active vehicle with the description's own look-ups, through the invoices' vehicle index.
const std::string kOneVehicle =
    "SELECT " + select_list(kVehicleRecord) + " FROM " + kVehicleTables + " WHERE v.active=1 AND v.id=?1";

// A vehicle's active invoices: the newest date, their count, and the odometer of the newest one
// (by date, then id) that has a reading. Kept small: the scan visits them in no order.
struct VisitFigures {
    bool known = false;
    bool has_odometer = false;
    std::int64_t last_visit_at = 0;
    std::int64_t visits = 0;
    std::int64_t last_odometer = 0;
    int odometer_type = SQLITE_NULL;
    std::int64_t odometer_at = 0, odometer_id = 0;
};

// Only the newest reading is the vehicle's, so only its type is checked: an older reading the look-up
// would pass over fails nothing. A damaged newest reading is refused by reading its row again.
std::int64_t newest_reading(Connection& conn, const VisitFigures& f) {
    if (f.odometer_type != SQLITE_INTEGER) {
        auto stmt = conn.prepare(kVisitById);
        stmt.bind(1, f.odometer_id);
        if (stmt.step()) (void)optional_integer_column(stmt, 3);
    }
    return f.last_odometer;
}

ById<VisitFigures> read_visit_figures(Connection& conn) {
    ById<VisitFigures> figures;
    auto stmt = conn.prepare(kActiveVisits);
    while (stmt.step()) {
        VisitFigures& f = figures[integer_column(stmt, 0)];
        const std::int64_t id = integer_column(stmt, 1);
        const std::int64_t at = integer_column(stmt, 2);
        if (!f.known || at > f.last_visit_at) f.last_visit_at = at;
        f.known = true;
        ++f.visits;
        const int odometer_type = sqlite3_column_type(stmt.handle(), 3);
        if (odometer_type != SQLITE_NULL && (!f.has_odometer || std::tie(at, id) > std::tie(f.odometer_at, f.odometer_id))) {
            f.has_odometer = true;
            f.odometer_type = odometer_type;
            f.last_odometer = stmt.int64(3);
            f.odometer_at = at;
            f.odometer_id = id;
        }
    }
    return figures;
}

// One vehicle's record in the list, newest first; it shows its owner's name and phone.
KeptRecordPtr vehicle_record(const Vehicle& v) {
    JsonText out;
    write_record(out, v, kVehicleRecord);
    KeptRecord record{.group = *v.id, .key = {.a = -*v.id}, .text = out.take()};
    if (v.party_id) record.shows.push_back({"parties", *v.party_id});
    return kept_record(std::move(record));
}

std::vector<KeptRecordPtr> active_vehicle_records(Connection& conn) {
    const auto figures = read_visit_figures(conn);
    auto stmt = conn.prepare(kActiveVehicles);
    std::vector<KeptRecordPtr> records;
    while (stmt.step()) {
        Vehicle v = read_row(stmt, kVehicleRecord);
        if (const VisitFigures* f = figures.find(*v.id)) {
            v.last_visit_at = f->last_visit_at;
            if (f->has_odometer) v.last_odometer = newest_reading(conn, *f);
            v.visits = f->visits;
        }
        records.push_back(vehicle_record(v));
    }
    return records;
}

void read_vehicle_record(Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
    read_one_record(conn, kOneVehicle, id, into, [](const Statement& row) { return vehicle_record(read_row(row, kVehicleRecord)); });
}

}  // namespace

// Read again: the vehicles a commit touched (their rows, or invoices of theirs) and those whose owner's
// row it changed.
Reply list_vehicles(const Args&, App& app) {
    return with_db_error("خواندن خودروها ناموفق بود", [&] {
        auto kept = kept_part(app, app.kept_answers().vehicles, 0,
                              [](Connection& conn) { return KeptRecords(active_vehicle_records(conn)); },
                              [](ListRead& reads, const KeptRecords& records, const Touched& touched) {
                                  std::set<std::int64_t> groups = touched.touched("vehicles");
                                  groups.merge(records.groups_showing(touched, {"parties"}));
                                  return patch_groups(reads, records, groups, read_vehicle_record);
                              });
        return kept_records_reply(std::move(kept), app.kept_answers().versions.vehicles);
    });
}

}  // namespace kilomark
