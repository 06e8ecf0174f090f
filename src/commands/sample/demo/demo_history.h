#pragma once
#include "commands/sample/demo/demo_shop.h"
#include "sqlite/connection.h"

namespace kilomark {

// The 45 simulated days, from day 44 down to day 0: stock purchases, the day's sales, then the day's
// money events. CommandError on the first failure.
void write_demo_history(Connection& conn, DemoShop& shop);

}  // namespace kilomark
