#pragma once
// Store operations on categories, for the commands and the sample-shop builder. Failures: CommandError.
#include <cstdint>

#include "commands/books/category.h"

namespace kilomark::books {

// Inserts (no id) or renames an active category of the same kind; answers its id. The kind of a
// category never changes.
std::int64_t write_category(Connection& conn, const Category& category);

}  // namespace kilomark::books
