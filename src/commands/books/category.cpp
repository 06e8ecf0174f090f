#include "commands/books/category.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

Category read_category(const json& value) {
    const RecordReader r(value, "Category", kCategoryKeys, RecordReader::ArrayLength::every_key);
    Category c;
    c.id = r.optional_integer("id");
    c.name = r.text("name");
    c.kind = r.text("kind");
    return c;
}

void write_category_row(JsonText& out, const Statement& stmt) {
    out.begin_object();
    out.member("id", integer_column(stmt, 0));
    out.member("name", text_column_view(stmt, 1));
    out.member("kind", text_column_view(stmt, 2));
    out.end_object();
}

}  // namespace kilomark::books
