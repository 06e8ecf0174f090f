#pragma once
#include "sqlite/connection.h"

namespace kilomark {

// Succeeds when the file holds no shop records (invoices, money rows, cheques, parties, products,
// vehicles); accounts and categories are not counted, since every new file starts with some. Throws
// CommandError otherwise, or when the count cannot be read.
void check_database_empty(Connection& conn);

}  // namespace kilomark
