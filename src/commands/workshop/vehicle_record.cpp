/*
 * Reads a sent value into a Vehicle through the kVehicleRecord field table.
 */
#include "commands/workshop/vehicle_record.h"

namespace kilomark {

Vehicle read_vehicle(SentValue value) { return read_record(value, kVehicleRecord); }

}  // namespace kilomark
