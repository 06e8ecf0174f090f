#pragma once
#include "commands/sample/demo/demo_shop.h"
#include "sqlite/connection.h"

namespace kilomark {

// Accounts, categories, suppliers, customers, vehicles, products and labour items, in that order,
// written through the store and kept in the shop's working lists. CommandError on the first failure.
void write_demo_master_records(Connection& conn, DemoShop& shop);

}  // namespace kilomark
