#pragma once
#include <cstdint>
#include <vector>

namespace kilomark {

// One numbered step of the schema; the SQL runs as one batch inside one transaction.
struct Migration {
    std::uint64_t version;
    const char* sql;
};

// Versions 1 to 14 in order, compiled from migrations/*.sql.
const std::vector<Migration>& migrations();

}  // namespace kilomark
