#pragma once
// The reminders' rule. A reminder is the newest line of a (vehicle, work) pair, newest by its invoice's
// date and then by line id, among the lines of active invoices written for an active vehicle, while
// that line carries a next-service reading and its reminder is not closed: a newer line of the work
// without a reading, or closed, leaves the work without a reminder however many older lines carry one.
// A line's work is "s" and its service name when it has one, else "p" and its product id, else "t"
// and its title, so that products sharing a service name are one work.
#include <cstdint>
#include <optional>

#include "commands/workshop/service_dues.h"
#include "sqlite/connection.h"

namespace kilomark {

// The reminders of one vehicle, or of every active vehicle without one, each with its estimate but for
// the estimated odometer (left 0: none of the rest depends on the clock). A vehicle without an odometer
// reading has no estimate and so no reminder. Sorted by due time, vehicle and title; equal ones by
// vehicle id and then by work, as texts compare byte by byte. CommandError on failure.
ServiceDues gather_service_dues(Connection& conn, std::optional<std::int64_t> vehicle_id);

}  // namespace kilomark
