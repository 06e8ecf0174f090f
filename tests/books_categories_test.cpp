/*
 * Tests the category commands through a test shop: the order of the starter list, which inputs a
 * save refuses or accepts, and how a delete deactivates a category. The save cases run one after
 * another on a single file, so the ids they expect and the renames they check depend on the rows
 * the earlier cases left behind.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// A fresh file holds nine categories. Because the ids come back as 1 to 9 in order while expenses
// list before incomes, the starter expenses hold the lower ids.
TEST(BooksCategories, FreshFileListsExpensesBeforeIncomesEachById) {
    Shop shop;
    const auto list = reply(shop.call("list_categories"));
    ASSERT_EQ(list.size(), 9u);
    std::vector<std::int64_t> ids;
    for (const auto& c : list) ids.push_back(c["id"].get<std::int64_t>());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list[0].dump(), R"({"id":1,"name":"اجاره","kind":"expense"})");
    EXPECT_EQ(list[8]["kind"], "income");
}

// Category 20 is active and 21 is deactivated. New saves therefore take ids 22, 23 and 24, after
// the highest existing id.
TEST(BooksCategories, SaveCasesInOrder) {
    Shop shop;
    run_sql(shop, "INSERT INTO categories(id, name, kind) VALUES (20, 'Fuel', 'expense'), (21, 'old', 'expense');"
                  "UPDATE categories SET active=0 WHERE id=21");
    // Rows run one after the other on the same file.
    const Case cases[] = {
        {"name of spaces", {{"name", "  "}, {"kind", "expense"}}, "نام دسته را وارد کنید"},
        {"kind with a capital letter", {{"name", "a"}, {"kind", "Income"}}, "نوع دسته را انتخاب کنید"},
        {"kind with a surrounding space", {{"name", "a"}, {"kind", " income"}}, "نوع دسته را انتخاب کنید"},
        {"same name and kind, sent with spaces", {{"name", " اجاره "}, {"kind", "expense"}}, "دسته «اجاره» از قبل هست"},
        {"same name as an income category", {{"name", "اجاره"}, {"kind", "income"}}, "22"},
        {"differs only in the case of a Latin letter", {{"name", "fuel"}, {"kind", "expense"}}, "23"},
        {"a deactivated category's name is free", {{"name", "old"}, {"kind", "expense"}}, "24"},
        {"rename to its own name", {{"id", 20}, {"name", "Fuel"}, {"kind", "expense"}}, "20"},
        {"rename to another active name of its kind", {{"id", 20}, {"name", "قبوض"}, {"kind", "expense"}},
         "دسته «قبوض» از قبل هست"},
        {"rename with the other kind", {{"id", 20}, {"name", "Gas"}, {"kind", "income"}}, "دسته پیدا نشد"},
        {"duplicate comes before the kind mismatch", {{"id", 20}, {"name", "خدمات"}, {"kind", "income"}},
         "دسته «خدمات» از قبل هست"},
        {"rename of a deactivated category", {{"id", 21}, {"name", "new"}, {"kind", "expense"}}, "دسته پیدا نشد"},
        {"rename of a missing id", {{"id", 999}, {"name", "new"}, {"kind", "expense"}}, "دسته پیدا نشد"},
        {"rename changes the name only", {{"id", 20}, {"name", " Gas "}, {"kind", "expense"}}, "20"},
        {"a numeric name", {{"name", 5}, {"kind", "expense"}},
         input_error("save_category", "invalid type: integer `5`, expected a string")},
        {"an id as a string", {{"id", "3"}, {"name", "a"}, {"kind", "expense"}},
         input_error("save_category", "invalid type: string \"3\", expected i64")},
    };
    // Duplicates are judged on the trimmed name, among active categories of the same kind only.
    // The same name under the other kind is accepted, and so is a name that differs only in the
    // case of a Latin letter. A rename must keep the row's kind or it answers as not found, but
    // the duplicate check runs before that. Renaming to its own name is not a duplicate.
    for (const auto& c : cases) {
        EXPECT_EQ(answer(shop.call("save_category", json{{"input", c.input}})), c.want) << c.name;
    }
    // The last rename trimmed " Gas " and kept the expense kind.
    EXPECT_EQ(query_one(shop, "SELECT name || '|' || kind FROM categories WHERE id=20"), "Gas|expense");
    // Sent as raw JSON so the repeated key reaches the decoder, which refuses it instead of
    // keeping one value.
    EXPECT_EQ(answer(shop.call("save_category", std::string(R"({"input":{"name":"a","name":"b","kind":"expense"}})"))),
              input_error("save_category", "duplicate field `name`"));
}

// Deleting is repeatable: a second delete or an unknown id still answers null.
TEST(BooksCategories, DeleteDeactivatesAndFreesTheName) {
    Shop shop;
    EXPECT_EQ(answer(shop.call("delete_category", json{{"id", 2}})), "null");
    EXPECT_EQ(answer(shop.call("delete_category", json{{"id", 2}})), "null") << "again: no failure";
    EXPECT_EQ(answer(shop.call("delete_category", json{{"id", 999}})), "null");
    EXPECT_EQ(reply(shop.call("list_categories")).size(), 8u);
    // Category 2's name can be saved again once it is deactivated, and the new row takes id 10.
    EXPECT_EQ(answer(shop.call("save_category", json{{"input", {{"name", "قبوض"}, {"kind", "expense"}}}})), "10");
    EXPECT_EQ(query_one(shop, "SELECT active FROM categories WHERE id=2"), "0") << "the row stays";
}

}  // namespace
}  // namespace kilomark::testing
