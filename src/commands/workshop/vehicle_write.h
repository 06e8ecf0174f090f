#pragma once
// Saving a vehicle: the one writer of vehicles rows apart from deletion.
#include <cstdint>

#include "commands/workshop/vehicle_record.h"
#include "ledger/input_checks.h"
#include "sqlite/connection.h"

namespace kilomark {

// Checks and inserts or edits a vehicle; `created_at` is used only for a new row. No transaction of its
// own: the plate check and the write are separate statements, and the unique index on active plate keys
// refuses the later of two racing saves. Answers the id; CommandError otherwise, nothing stored.
std::int64_t write_vehicle(Connection& conn, const Vehicle& vehicle, std::int64_t created_at);

}  // namespace kilomark
