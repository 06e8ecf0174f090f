#include "checks/integrity_check.h"

#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

bool answers_ok(Statement& check) { return check.step() && text_column_view(check, 0) == "ok" && !check.step(); }

}  // namespace

bool passes_integrity_check(Connection& conn) {
    auto stmt = conn.prepare("PRAGMA integrity_check");
    return answers_ok(stmt);
}

bool table_passes_integrity_check(Connection& conn, std::string_view table) {
    auto exists = conn.prepare("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)");
    exists.bind(1, table);
    exists.step_row();
    if (!boolean_column(exists, 0)) return true;
    auto stmt = conn.prepare("PRAGMA integrity_check('" + std::string(table) + "')");
    return answers_ok(stmt);
}

}  // namespace kilomark
