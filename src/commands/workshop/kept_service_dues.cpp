/*
 * Keeps the service reminders as packed records between calls and patches them after commits.
 * records_of writes each ServiceDue's JSON once and notes where its estimated odometer sits. It
 * also sets the record's group to its vehicle, records its party in shows, and stores the three
 * basis values. estimates_at and summary_at recompute only that number for a given time.
 * kept_service_dues gives kept_part two functions: a full build, and a patch that re-reads only
 * the vehicles a commit touched.
 */
#include "commands/workshop/kept_service_dues.h"

#include <algorithm>
#include <set>

#include "app/app.h"
#include "base/command_error.h"
#include "commands/workshop/service_due_estimate.h"
#include "commands/workshop/service_due_scan.h"
#include "records/json_text.h"
#include "app/kept_list.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// What a record's estimate is worked out from, in KeptRecord::basis.
enum Basis { kLastAt, kLastOdometer, kDailyKm };

// The basis array is indexed by Basis, so the estimate is worked from the last date, the last
// odometer reading and the daily distance.
std::int64_t estimate_of(const std::array<std::int64_t, 3>& basis, std::int64_t now) {
    return estimated_odometer({basis[kLastAt], basis[kLastOdometer]}, basis[kDailyKm], now);
}

// The vehicles whose reminders a commit may have changed: its vehicles, those of its invoices (and of
// their lines) and those whose owner's row it changed.
std::set<std::int64_t> vehicles_touched(Connection& conn, const KeptRecords& kept, const Touched& touched) {
    // Starts from the commit's touched vehicles, then adds the vehicle of each touched invoice and
    // every group whose records show a touched party.
    std::set<std::int64_t> vehicles = touched.touched("vehicles");
    const std::set<std::int64_t> invoices = touched.touched("invoices");
    if (!invoices.empty()) {
        // One statement is prepared and reset for each invoice. An invoice that is gone, or that
        // has a null vehicle_id, adds nothing.
        auto stmt = conn.prepare("SELECT vehicle_id FROM invoices WHERE id=?1");
        for (const std::int64_t invoice : invoices) {
            stmt.reset();
            stmt.bind(1, invoice);
            if (stmt.step()) {
                if (const auto vehicle = optional_integer_column(stmt, 0)) vehicles.insert(*vehicle);
            }
        }
    }
    // merge moves the party-linked vehicles into the set, and the set drops any duplicates.
    vehicles.merge(kept.groups_showing(touched, {"parties"}));
    return vehicles;
}

}  // namespace

KeptServiceDues::KeptServiceDues(const ServiceDues& dues)
    : records_(std::make_shared<const KeptRecords>(records_of(dues))) {}

std::vector<KeptRecordPtr> KeptServiceDues::records_of(const ServiceDues& dues) {
    std::vector<KeptRecordPtr> records;
    records.reserve(dues.size());
    for (const ServiceDue& due : dues) {
        JsonText out;
        // key.a holds due_at, and summary_at's search relies on the records being sorted by it.
        KeptRecord record{.group = due.vehicle_id, .key = {.a = due.due_at, .b = due.vehicle_id, .text = due.title}};
        // Records in number_at where the estimate's one-character placeholder sits in the text, so
        // it can be replaced later without rewriting the record.
        write_service_due(out, due, &record.number_at);
        record.text = out.take();
        // Ties the record to its party, so a change to that party's row re-reads this vehicle's
        // reminders.
        if (due.party_id) record.shows.push_back({"parties", *due.party_id});
        record.basis[kLastAt] = due.last_at;
        record.basis[kLastOdometer] = due.last_odometer;
        record.basis[kDailyKm] = due.daily_km;
        records.push_back(kept_record(std::move(record)));
    }
    return records;
}

std::vector<std::int64_t> KeptServiceDues::estimates_at(std::int64_t now) const {
    std::vector<std::int64_t> estimates;
    estimates.reserve(records_->size());
    for (std::size_t i = 0; i < records_->size(); ++i) estimates.push_back(estimate_of(records_->basis(i), now));
    return estimates;
}

std::string KeptServiceDues::summary_at(std::int64_t now, std::int64_t until, std::size_t first) const {
    const KeptRecords& records = *records_;
    // The reminders due before `until` lead the list: the first one due at or after it.
    std::size_t low = 0, high = records.size();
    // A lower-bound search on key().a leaves low at the first record due at or after until.
    // Example: due times 10, 20, 30 with until 25 give mid 1 (20<25, low 2), then mid 2 (30, high
    // 2), so due_count is 2.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (records[mid].key().a < until) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const std::size_t due_count = low;
    // Never lists more than the reminders that are due, even when first is larger.
    const std::size_t shown = std::min(first, due_count);
    std::string out = "{\"count\":" + std::to_string(records.size()) + ",\"dueCount\":" + std::to_string(due_count) + ",\"first\":[";
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out += ',';
        const PackedRecord& record = records[i];
        // Copies the text before the placeholder, then the live estimate, then the text after its
        // one byte.
        out += record.text().substr(0, record.number_at());
        out += std::to_string(estimate_of(records.basis(i), now));
        out += record.text().substr(record.number_at() + 1);
    }
    out += "]}";
    return out;
}

std::shared_ptr<const KeptServiceDues> kept_service_dues(App& app) {
    return kept_part(
        app, app.kept_answers().service_dues, 0,
        [](Connection& conn) {
            // std::nullopt reads the reminders of every vehicle for the full build.
            const ServiceDues dues = gather_service_dues(conn, std::nullopt);
            // A stored title that is not UTF-8 fails here, as a read of the list.
            return with_db_error(kReadServiceDuesFailed, [&] { return KeptServiceDues(dues); });
        },
        [](ListRead& reads, const KeptServiceDues& kept, const Touched& touched) -> KeptAnswer<KeptServiceDues>::Patched {
            const KeptRecords& records = *kept.records();
            // When no vehicle or invoice was touched and no party row changed, it returns an empty
            // pointer without reading anything.
            if (touched.touched("vehicles").empty() && touched.touched("invoices").empty() && !touched.any_changed("parties")) {
                return std::shared_ptr<const KeptServiceDues>();
            }
            const std::set<std::int64_t> vehicles =
                with_db_error(kReadServiceDuesFailed, [&] { return vehicles_touched(reads.conn(), records, touched); });
            // Each touched vehicle's reminders are read again by gather_service_dues limited to
            // that vehicle, and converted under the same error message as the full read.
            auto patched = patch_groups(reads, records, vehicles, [](Connection& conn, std::int64_t vehicle, std::vector<KeptRecordPtr>& into) {
                const ServiceDues dues = gather_service_dues(conn, vehicle);
                for (auto& record : with_db_error(kReadServiceDuesFailed, [&] { return KeptServiceDues::records_of(dues); })) {
                    into.push_back(std::move(record));
                }
            });
            // A nullopt from patch_groups is passed on unchanged. An empty result gives the same
            // empty pointer as the early return, and only a patched record set builds a new
            // KeptServiceDues.
            if (!patched) return std::nullopt;
            if (!*patched) return std::shared_ptr<const KeptServiceDues>();
            return std::make_shared<const KeptServiceDues>(std::move(*patched));
        });
}

}  // namespace kilomark
