#include "checks/integrity_check.h"

#include "sqlite/column_reads.h"

namespace kilomark {

bool passes_integrity_check(Connection& conn) {
    auto stmt = conn.prepare("PRAGMA integrity_check");
    return stmt.step() && text_column_view(stmt, 0) == "ok" && !stmt.step();
}

}  // namespace kilomark
