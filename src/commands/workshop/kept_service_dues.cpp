#include "commands/workshop/kept_service_dues.h"

#include <algorithm>

#include "records/json_text.h"

namespace kilomark {

namespace {

// What a record's estimate is worked out from, in KeptRecord::basis.
enum Basis { kLastAt, kLastOdometer, kDailyKm };

std::int64_t estimate_of(const std::array<std::int64_t, 3>& basis, std::int64_t now) {
    return estimated_odometer({basis[kLastAt], basis[kLastOdometer]}, basis[kDailyKm], now);
}

}  // namespace

KeptServiceDues::KeptServiceDues(const ServiceDues& dues)
    : records_(std::make_shared<const KeptRecords>(records_of(dues))) {}

std::vector<KeptRecordPtr> KeptServiceDues::records_of(const ServiceDues& dues) {
    std::vector<KeptRecordPtr> records;
    records.reserve(dues.size());
    for (const ServiceDue& due : dues) {
        JsonText out;
        KeptRecord record{.group = due.vehicle_id, .key = {.a = due.due_at, .b = due.vehicle_id, .text = due.title}};
        write_service_due(out, due, &record.number_at);
        record.text = out.take();
        if (due.owner->party_id) record.shows.push_back({"parties", *due.owner->party_id});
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
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (records[mid].key().a < until) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    const std::size_t due_count = low;
    const std::size_t shown = std::min(first, due_count);
    std::string out = "{\"count\":" + std::to_string(records.size()) + ",\"dueCount\":" + std::to_string(due_count) + ",\"first\":[";
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out += ',';
        const PackedRecord& record = records[i];
        out += record.text().substr(0, record.number_at());
        out += std::to_string(estimate_of(records.basis(i), now));
        out += record.text().substr(record.number_at() + 1);
    }
    out += "]}";
    return out;
}

}  // namespace kilomark
