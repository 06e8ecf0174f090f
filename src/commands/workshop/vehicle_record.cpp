#include "commands/workshop/vehicle_record.h"

namespace kilomark {

Vehicle read_vehicle(const json& value) { return read_record(value, kVehicleRecord); }

}  // namespace kilomark
