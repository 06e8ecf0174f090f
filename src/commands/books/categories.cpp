/*
 * Writes, lists and deactivates income and expense categories. write_category checks the name and
 * kind, refuses a name already held by another active category of the same kind, then inserts or
 * renames. The commands each open a connection on the active file and either call it or run a
 * single statement. The list is served through the app's kept answers, keyed on the categories
 * table.
 */
#include "commands/books/categories.h"

#include "app/kept_list.h"
#include "base/command_error.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "ledger/text_limits.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// With ?3 null (a new category), IS NOT matches every row, so any active namesake of the same kind
// counts. With an id, the category itself is left out, so saving it unchanged passes.
constexpr const char* kNameTaken =
    "SELECT EXISTS(SELECT 1 FROM categories WHERE active=1 AND kind=?1 AND name=?2 AND id IS NOT ?3)";
const std::string kRenameCategory = update_sql(kCategoryRecord, "categories", "id=:id AND active=1 AND kind=:kind");
const std::string kInsertCategory = insert_sql(kCategoryRecord, "categories");
const std::string kSelectCategories =
    "SELECT " + select_list(kCategoryRecord) + " FROM categories WHERE active=1 ORDER BY kind, id";
constexpr const char* kDeactivateCategory = "UPDATE categories SET active=0 WHERE id=?1";

}  // namespace

std::int64_t write_category(Connection& conn, const Category& category) {
    Category saved = category;
    saved.name = check_length(require_name(category.name, "نام دسته"), text_limit::category_name);
    const std::string& name = saved.name;
    if (category.kind != "income" && category.kind != "expense") throw CommandError("نوع دسته را انتخاب کنید");
    return with_db_error("ذخیره دسته ناموفق بود", [&]() -> std::int64_t {
        auto taken = conn.prepare(kNameTaken);
        taken.bind_all(category.kind, name, category.id);
        taken.step_row();
        if (boolean_column(taken, 0)) throw CommandError("دسته «" + name + "» از قبل هست");
        if (category.id) {
            prepare_record(conn, kRenameCategory, saved, kCategoryRecord).step();
            // No row matched: the id is missing, deactivated or of the other kind, since the guard
            // holds the kind too.
            if (conn.changes() == 0) throw CommandError("دسته پیدا نشد");
            return *category.id;
        }
        prepare_record(conn, kInsertCategory, saved, kCategoryRecord).step();
        return conn.last_insert_rowid();
    });
}

Reply list_categories(const Args&, App& app) {
    return kept_text_reply(app, app.kept_answers().categories, app.kept_answers().versions.categories, 0, {}, {"categories"},
                           [](Connection& conn) {
                               return rows_json(conn, "خواندن دستهها ناموفق بود", kSelectCategories, {}, write_category_row);
                           });
}

Reply save_category(const Args& args, App& app) {
    const Category input = args.record("input", read_category);
    auto conn = open_active_connection(app.database());
    return Reply::of(json(write_category(conn, input)));
}

Reply delete_category(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    // Only deactivates, so cheques naming the category still show its name through their left
    // join. An unknown id changes nothing and is not refused.
    with_db_error("حذف دسته ناموفق بود", [&] { conn.run(kDeactivateCategory, id); });
    return Reply::null();
}

}  // namespace kilomark::books
