/*
 * Builds a SELECT list by joining column expressions with ", ", taking a ColumnInstead's
 * expression wherever its key matches the column's.
 */
#include "records/columns.h"

namespace kilomark {

std::string select_list(std::span<const Column> columns, std::initializer_list<ColumnInstead> instead) {
    std::string list;
    for (const Column& column : columns) {
        if (!list.empty()) list += ", ";
        const char* expression = column.expression;
        for (const ColumnInstead& other : instead) {
            // No break here, so when several entries share a key the last one wins.
            if (other.key == column.key) expression = other.expression;
        }
        list += expression;
    }
    return list;
}

}  // namespace kilomark
