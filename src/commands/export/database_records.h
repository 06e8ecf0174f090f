#pragma once
// The eight lists read from the shop's database, all from one read transaction: the counts, the summary
// and every sheet describe the same moment of the shop, whatever is saved meanwhile.
#include <memory>
#include <string>
#include <vector>

#include "commands/export/export_queries.h"
#include "commands/export/export_record_source.h"
#include "sqlite/connection.h"

namespace kilomark {

class DatabaseRecords final : public ExportRecordSource {
public:
    // Begins the read transaction on `conn`; it ends when this object goes.
    explicit DatabaseRecords(Connection& conn);

    std::int64_t count(ExportList list) override;
    void for_each(ExportList list, const std::function<void(RowValues)>& row) override;

private:
    Connection& conn_;
    ReadSnapshot snapshot_;
    ExportSums sums_;
    std::vector<RowList> lists_;
    std::vector<ColumnValue> values_;
    std::vector<std::string> mended_;  // texts whose bytes were not UTF-8, with U+FFFD in their place
};

}  // namespace kilomark
