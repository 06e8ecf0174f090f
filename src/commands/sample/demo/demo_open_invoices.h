#pragma once
#include "commands/sample/demo/demo_shop.h"
#include "sqlite/connection.h"

namespace kilomark {

// The two open invoices waiting at the counter, written 20 minutes before `now`. CommandError.
void write_demo_open_invoices(Connection& conn, const DemoShop& shop);

}  // namespace kilomark
