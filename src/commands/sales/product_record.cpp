#include "commands/sales/product_record.h"

namespace kilomark {

Product read_product(const json& value) { return read_record(value, kProductRecord); }

}  // namespace kilomark
