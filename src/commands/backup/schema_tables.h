#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kilomark {

// The tables a database of schema version `version` has: those the numbered migrations up to that
// version create, and schema_migrations. Worked out by running those migrations on an empty database in
// memory, so the list follows the migrations themselves.
std::vector<std::string> tables_of_schema_version(std::int64_t version);

}  // namespace kilomark
