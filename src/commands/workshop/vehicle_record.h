#pragma once
// The Vehicle record: what save_vehicle takes, and what the vehicle list and file answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json_args.h"
#include "json_text.h"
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

// `plate` is the only required key. Failures throw ValueError.
Vehicle read_vehicle(const json& value);

// The answered fields of a vehicle with its texts as views: a list writes each row from its query's
// own texts without copying them.
struct VehicleView {
    std::optional<std::int64_t> id;
    std::string_view plate;
    std::string_view model;
    std::optional<std::int64_t> year;
    std::string_view color;
    std::string_view note;
    std::optional<std::int64_t> party_id;
    std::optional<std::string_view> party_name;
    std::optional<std::string_view> party_phone;
    std::optional<std::int64_t> last_visit_at;
    std::optional<std::int64_t> last_odometer;
    std::int64_t visits = 0;
};

// The columns of a vehicle and its owner, and the tables they are read from: every query of vehicles
// selects these first and reads them with read_vehicle_row.
extern const char* const kVehicleColumns;
extern const char* const kVehicleTables;
inline constexpr int kVehicleColumnCount = 9;
// The visit figures of the vehicle `v` (last visit, last odometer, visits); cancelled invoices count
// nowhere in them. They follow kVehicleColumns where a query selects them.
extern const char* const kVehicleVisitColumns;

// Reads kVehicleColumns of the current row, the visit figures left empty; views valid until the row
// moves on. SqliteError when a column has another type.
VehicleView read_vehicle_row(const Statement& stmt);
// The same vehicle with its own texts.
Vehicle owned_vehicle(const VehicleView& vehicle);

void write_vehicle(JsonText& out, const VehicleView& vehicle);
void write_vehicle(JsonText& out, const Vehicle& vehicle);

}  // namespace kilomark
