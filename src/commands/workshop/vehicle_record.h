#pragma once
// The Vehicle record: what save_vehicle takes, and what the vehicle list and file answer.
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "records/json_text.h"
#include "records/record.h"
#include "sqlite/connection.h"

namespace kilomark {

struct Vehicle {
    std::optional<std::int64_t> id;  // none: a new vehicle
    std::string plate;
    std::string model;
    std::optional<std::int64_t> year;
    std::string color;
    std::string note;
    std::optional<std::int64_t> party_id;
    // Answered only; read from a save and ignored.
    std::optional<std::string> party_name;
    std::optional<std::string> party_phone;
    std::optional<std::int64_t> last_visit_at;
    std::optional<std::int64_t> last_odometer;
    std::int64_t visits = 0;
};

// The reply keys, the columns of a vehicle with its owner (aliases v and p, see kVehicleTables) and what
// a save must carry. The visit figures count active invoices only; the answered keys are read from a save
// and ignored.
inline constexpr auto kVehicleRecord = describe_record<Vehicle>(
    "Vehicle", Array::refused,
    std::to_array<RecordField<Vehicle>>({
        {"id", "v.id", &Vehicle::id},
        {"plate", "v.plate", &Vehicle::plate, Sent::required},
        {"model", "v.model", &Vehicle::model},
        {"year", "v.year", &Vehicle::year},
        {"color", "v.color", &Vehicle::color},
        {"note", "v.note", &Vehicle::note},
        {"partyId", "v.party_id", &Vehicle::party_id},
        {"partyName", "p.name", &Vehicle::party_name},
        {"partyPhone", "p.phone", &Vehicle::party_phone},
        {"lastVisitAt", "(SELECT MAX(i.at) FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active')",
         &Vehicle::last_visit_at},
        {"lastOdometer",
         "(SELECT i.odometer FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active' AND i.odometer IS NOT NULL"
         " ORDER BY i.at DESC, i.id DESC LIMIT 1)",
         &Vehicle::last_odometer},
        {"visits", "(SELECT COUNT(*) FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active')", &Vehicle::visits},
    }));
// The tables a vehicle's columns are read from.
inline constexpr const char* kVehicleTables = "vehicles v LEFT JOIN parties p ON p.id=v.party_id";

Vehicle read_vehicle(SentValue value);

}  // namespace kilomark
