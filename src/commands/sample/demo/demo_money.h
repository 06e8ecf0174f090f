#pragma once
// The money events of one simulated day, after that day's sales: the dated events of the script, the
// cheque settlements that fall due, customers paying off, the shop paying its suppliers and the cash
// taken to the bank.
#include <cstdint>
#include <vector>

#include "commands/sample/demo/demo_events.h"
#include "commands/sample/demo/demo_shop.h"
#include "sqlite/connection.h"

namespace kilomark {

struct DemoSettlementEntry {
    int day;
    std::int64_t cheque_id;
    DemoSettlement settlement;
};

// Filled as cheques are written, read at the end of each later day.
using DemoSettlementSchedule = std::vector<DemoSettlementEntry>;

// CommandError on the first failure.
void run_demo_day(Connection& conn, DemoShop& shop, int day, DemoSettlementSchedule& schedule);

}  // namespace kilomark
