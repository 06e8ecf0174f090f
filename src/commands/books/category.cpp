#include "commands/books/category.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "reply.h"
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

Category read_category_row(const Statement& stmt) {
    return Category{integer_column(stmt, 0), text_column(stmt, 1),
                    text_column(stmt, 2)};
}

ordered_json to_json(const Category& c) {
    return ordered_json{{"id", nullable(c.id)}, {"name", c.name}, {"kind", c.kind}};
}

}  // namespace kilomark::books
