#pragma once
// Shop files changed from outside in the ways a file the program reads in (a restored backup, a
// reopened sample shop) must be refused for, each with what its refusal names. The restore's and the
// sample shop's tests share them, each with its own opening words.
#include <filesystem>
#include <string>
#include <vector>

#include "sqlite/connection.h"

namespace kilomark::testing {

// Which check refuses the file: its schema, its pages and indexes, or its rows.
enum class RefusedBy { schema, damage, rows };

struct ForgedShopFile {
    const char* name;
    const char* change;   // SQL run on the file through a plain connection (no foreign keys enforced)
    RefusedBy refused_by;
    std::string detail;   // what follows the refusal's opening words; empty for damage
};

// Writes the records the changes work on into a prepared shop file: two parties (the second named with
// the longest name allowed, in two-byte letters), a product, two sale invoices numbered 1 and 2 whose
// dates and totals run in opposite orders, and a line each.
void add_forgeable_records(Connection& conn);
// A backup, "good.db" in `folder`, of a shop holding those records, as the program's backups are made.
std::filesystem::path make_forgeable_backup(const std::filesystem::path& folder);
// A copy of `good` named `file_name` beside it, changed by `change` through a plain connection.
std::filesystem::path forged_copy(const std::filesystem::path& good, const std::string& file_name,
                                  const std::string& change);

const std::vector<ForgedShopFile>& forged_shop_files();

// A shop file at schema version 2 with a product and a trigger on products that a later migration's
// update of every product sets off: it stops that migration with its own words.
void write_version_two_shop_with_a_trigger(const std::filesystem::path& file);
inline constexpr const char* kVersionTwoTrigger = "تریگر «products_touched» اضافه است";

// The refusal: `opening` + ": " + detail, or `damaged` alone.
std::string refusal_of(const ForgedShopFile& forged, const std::string& schema_opening, const std::string& damaged,
                       const std::string& rows_opening);

}  // namespace kilomark::testing
