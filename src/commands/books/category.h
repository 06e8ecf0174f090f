#pragma once
// `Category`: what an income or an expense was for.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "records/json_text.h"
#include "records/record.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Category {
    std::optional<std::int64_t> id;  // none: a new category
    std::string name;
    std::string kind;  // "income" or "expense"
};

// The reply keys, the columns of the categories' query and what a save must carry.
inline constexpr auto kCategoryRecord = describe_record<Category>(
    "Category", Array::every_key,
    std::to_array<RecordField<Category>>({
        {"id", "id", &Category::id},
        {"name", "name", &Category::name, Sent::required},
        {"kind", "kind", &Category::kind, Sent::required, Saved::on_insert},
    }));

Category read_category(SentValue value);
// The current row of the description's columns as its reply record.
void write_category_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
