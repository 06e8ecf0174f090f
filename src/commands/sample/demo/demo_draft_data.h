#pragma once
// The invoice form's own JSON text for the two open invoices waiting at the counter.
#include <cstdint>
#include <string>
#include <vector>

#include "base/json_args.h"

namespace kilomark {

struct DemoDraftLine {
    std::int64_t product_id = 0;
    std::int64_t unit_price = 0;
};

// One object per line, one unit each: "productId", "title" (empty), "quantity" (1000), "unitPrice",
// "deduction" (0), "nextTyped" (null).
json demo_draft_lines_json(const std::vector<DemoDraftLine>& lines);

// {"lines":[...],"note":"","odometer":N}, compact, every object's keys in ascending byte order.
std::string demo_draft_data(std::int64_t odometer, const std::vector<DemoDraftLine>& lines);

}  // namespace kilomark
