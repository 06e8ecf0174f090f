#include "commands/sample/demo/demo_draft_data.h"

namespace kilomark {

// `json` keeps its keys in a std::map, so dump() writes them in ascending byte order.
json demo_draft_lines_json(const std::vector<DemoDraftLine>& lines) {
    json out = json::array();
    for (const DemoDraftLine& line : lines) {
        out.push_back(json{{"productId", line.product_id},
                           {"title", ""},
                           {"quantity", 1000},
                           {"unitPrice", line.unit_price},
                           {"deduction", 0},
                           {"nextTyped", nullptr}});
    }
    return out;
}

std::string demo_draft_data(std::int64_t odometer, const std::vector<DemoDraftLine>& lines) {
    return json{{"odometer", odometer}, {"note", ""}, {"lines", demo_draft_lines_json(lines)}}.dump();
}

}  // namespace kilomark
