#pragma once
// The reminders kept between calls, as records: each record's text written once, with a placeholder
// where its estimated odometer goes, the one figure that moves with the clock. A change re-reads the
// reminders of the vehicles it touched alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/workshop/service_dues.h"
#include "kept/kept_records.h"

namespace kilomark {

class App;

class KeptServiceDues {
public:
    // From the reminders as `gather_service_dues` reads them, in their order.
    explicit KeptServiceDues(const ServiceDues& dues);
    explicit KeptServiceDues(std::shared_ptr<const KeptRecords> records) : records_(std::move(records)) {}

    // The records of `dues`, each read again by its vehicle.
    static std::vector<KeptRecordPtr> records_of(const ServiceDues& dues);

    // The estimates at `now`, in record order.
    std::vector<std::int64_t> estimates_at(std::int64_t now) const;
    // The reply `write_service_dues` gives for the same reminders with these estimates.
    std::string reply_with(const std::vector<std::int64_t>& estimates) const { return records_->text_with(estimates); }

    // How many reminders are open, how many of them fall due before `until`, and the first `first` of
    // those with their estimates at `now`: {"count", "dueCount", "first": [records]}. The records are
    // kept in due order, so the ones due before `until` lead the list.
    std::string summary_at(std::int64_t now, std::int64_t until, std::size_t first) const;

    const std::shared_ptr<const KeptRecords>& records() const { return records_; }

private:
    std::shared_ptr<const KeptRecords> records_;
};

// The reminders of the shop as last read, brought up to date by the vehicles each commit since touched.
std::shared_ptr<const KeptServiceDues> kept_service_dues(App& app);

}  // namespace kilomark
