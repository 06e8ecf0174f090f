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

// A column's value as the export reads it: flags as 0 or 1, an id's sum where the column names one, and
// a text whose bytes are not UTF-8 with U+FFFD in their place (kept in `mended`).
struct ReadValue {
    ColumnValue& value;
    const Column& column;
    std::string& mended;

    void operator()(std::int64_t integer) const {
        value.kind = ColumnValue::Kind::integer;
        value.integer = answered_integer(column, integer);
    }
    void operator()(bool flag) const {
        value.kind = ColumnValue::Kind::integer;
        value.integer = flag ? 1 : 0;
    }
    void operator()(std::string_view text) const {
        value.kind = ColumnValue::Kind::text;
        value.text = text;
        if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
            gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
            mended = valid;
            g_free(valid);
            value.text = mended;
        }
    }
    template <class T>
    void operator()(const std::optional<T>& maybe) const {
        if (maybe) (*this)(*maybe);
    }
};

}  // namespace

DatabaseRecords::DatabaseRecords(Connection& conn)
    : conn_(with_bounded_sorting(conn)), snapshot_(conn_), sums_(read_export_sums(conn_)), lists_(export_lists(sums_)) {}

std::int64_t DatabaseRecords::count(ExportList list) {
    // The list's own query counted: the same rows, whatever its joins leave out.
    auto stmt = conn_.prepare("SELECT COUNT(*) FROM (" + lists_[static_cast<std::size_t>(list)].sql + ")");
    stmt.step_row();
    return integer_column(stmt, 0);
}

void DatabaseRecords::for_each(ExportList list, const std::function<void(RowValues)>& row) {
    const RowList& rows = lists_[static_cast<std::size_t>(list)];
    const std::size_t width = rows.columns.size();
    values_.assign(width, ColumnValue{});
    mended_.resize(width);
    auto stmt = conn_.prepare(rows.sql);
    while (stmt.step()) {
        for (std::size_t c = 0; c < width; ++c) {
            values_[c] = ColumnValue{};
            read_column(stmt, static_cast<int>(c), rows.columns[c].kind, TextBytes::as_stored,
                        ReadValue{values_[c], rows.columns[c], mended_[c]});
        }
        row(RowValues(values_));
    }
}

}  // namespace kilomark
