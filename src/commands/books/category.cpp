/*
 * Reads a sent category and writes a categories row as a reply, both through kCategoryRecord.
 */
#include "commands/books/category.h"

namespace kilomark::books {

Category read_category(SentValue value) { return read_record(value, kCategoryRecord); }

void write_category_row(JsonText& out, const Statement& stmt) { write_row(out, stmt, kCategoryRecord); }

}  // namespace kilomark::books
