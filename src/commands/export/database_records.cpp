#include "commands/export/database_records.h"

#include <glib.h>

#include "sqlite/column_reads.h"

namespace kilomark {

// A list whose order no index gives (the stock movements) is sorted by SQLite. On the program's
// connections sorts stay in memory; here they spill to a temporary file past a few megabytes, so that the
// export's memory does not grow with the shop's records (build/bench/export_workbook measures it).
constexpr const char* kBoundedSorting = "PRAGMA temp_store = FILE; PRAGMA cache_size = -8000;";

namespace {

Connection& with_bounded_sorting(Connection& conn) {
    conn.execute(kBoundedSorting);
    return conn;
}

}  // namespace

DatabaseRecords::DatabaseRecords(Connection& conn)
    : conn_(with_bounded_sorting(conn)), snapshot_(conn_), sums_(read_export_sums(conn_)), lists_(export_lists(sums_)) {}

std::int64_t DatabaseRecords::count(ExportList list) {
    // The list's own query counted: the same rows, whatever its joins leave out.
    auto stmt = conn_.prepare("SELECT COUNT(*) FROM (" + lists_[static_cast<std::size_t>(list)].sql + ")");
    stmt.step_row();
    return integer_column(stmt, 0);
}

void DatabaseRecords::for_each(ExportList list, const std::function<void(Record)>& row) {
    const RowList& rows = lists_[static_cast<std::size_t>(list)];
    const std::size_t width = rows.columns.size();
    fields_.assign(width, Field{});
    mended_.resize(width);
    auto stmt = conn_.prepare(rows.sql);
    while (stmt.step()) {
        for (std::size_t c = 0; c < width; ++c) {
            const Column& column = rows.columns[c];
            const int index = static_cast<int>(c);
            Field& field = fields_[c];
            field = Field{};
            if (column.cell == Cell::text || column.cell == Cell::text_or_null) {
                const auto text = column.cell == Cell::text ? std::optional(text_bytes_column_view(stmt, index))
                                                            : optional_text_bytes_column_view(stmt, index);
                if (!text) continue;
                field.kind = Field::Kind::text;
                field.text = *text;
                if (!g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) {
                    gchar* valid = g_utf8_make_valid(text->data(), static_cast<gssize>(text->size()));
                    mended_[c] = valid;
                    g_free(valid);
                    field.text = mended_[c];
                }
                continue;
            }
            const auto value = column.cell == Cell::integer_or_null ? optional_integer_column(stmt, index)
                                                                     : std::optional(integer_column(stmt, index));
            if (!value) continue;
            field.kind = Field::Kind::integer;
            field.integer = *value;
            if (column.cell == Cell::flag) {
                field.integer = *value != 0 ? 1 : 0;
            } else if (column.sum_of_id) {
                const auto found = column.sum_of_id->find(*value);
                field.integer = found == column.sum_of_id->end() ? 0 : found->second;
            }
        }
        row(Record(fields_));
    }
}

}  // namespace kilomark
