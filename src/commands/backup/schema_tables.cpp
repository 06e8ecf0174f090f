/*
 * Lists a schema version's tables by running every migration at or below that version on an empty
 * in-memory database and reading back the tables it then holds, sorted by name.
 */
#include "commands/backup/schema_tables.h"

#include "sqlite/column_reads.h"
#include "sqlite/connection.h"
#include "store/migrations.h"

namespace kilomark {

std::vector<std::string> tables_of_schema_version(std::int64_t version) {
    Connection scratch = Connection::open(":memory:");
    for (const Migration& migration : migrations()) {
        if (static_cast<std::int64_t>(migration.version) <= version) scratch.execute(migration.sql);
    }
    std::vector<std::string> tables{"schema_migrations"};
    auto stmt = scratch.prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    while (stmt.step()) tables.push_back(text_column(stmt, 0));
    return tables;
}

}  // namespace kilomark
