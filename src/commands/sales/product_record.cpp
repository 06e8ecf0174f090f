/*
 * Reads a sent Product through the shared kProductRecord description.
 */
#include "commands/sales/product_record.h"

namespace kilomark {

Product read_product(SentValue value) { return read_record(value, kProductRecord); }

}  // namespace kilomark
