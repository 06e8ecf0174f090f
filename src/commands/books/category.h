#pragma once
// `Category`: what an income or an expense was for.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
#include "json_text.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Category {
    std::optional<std::int64_t> id;  // none: a new category
    std::string name;
    std::string kind;  // "income" or "expense"
};

inline constexpr std::array<const char*, 3> kCategoryKeys = {"id", "name", "kind"};

Category read_category(const json& value);
// The current row (columns: id, name, kind) as its reply record, keys in the order above.
void write_category_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
