#pragma once
// The reminders' reply kept between calls: the text of every record written once, with a gap where
// each record's estimated odometer goes, the one figure that moves with the clock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/workshop/service_dues.h"
#include "json_text.h"

namespace kilomark {

class KeptServiceDues {
public:
    // From the reminders as `gather_service_dues` reads them, in their order.
    explicit KeptServiceDues(const ServiceDues& dues);

    // The estimates at `now`, in record order.
    std::vector<std::int64_t> estimates_at(std::int64_t now) const;
    // The reply `write_service_dues` gives for the same reminders with these estimates.
    std::string reply_with(const std::vector<std::int64_t>& estimates) const;
    std::string reply_at(std::int64_t now) const { return reply_with(estimates_at(now)); }

    // How many reminders are open, how many of them fall due before `until`, and the first `first` of
    // those with their estimates at `now`: {"count", "dueCount", "first": [records]}. The records are
    // kept in due order, so the ones due before `until` lead the list.
    std::string summary_at(std::int64_t now, std::int64_t until, std::size_t first) const;

    // The kept text itself, with a 0 where each estimate goes.
    const std::shared_ptr<const std::string>& text_with_gaps() const { return text_; }

private:
    // What one record's estimate is estimated from.
    struct Gap {
        OdometerReading last;
        std::int64_t daily_km = 0;
    };
    std::shared_ptr<const std::string> text_;
    std::vector<TextPlace> places_;  // in `text_`, each record's placeholder digit
    std::vector<Gap> gaps_;
    std::vector<std::size_t> ends_;       // in `text_`, just past each record
    std::vector<std::int64_t> due_at_;    // each record's due time, rising
};

}  // namespace kilomark
