// Every column kind read by the two writers that share its read: a reply-only row (row_text.h, texts
// refused unless UTF-8) and a list answered with others (row_lists.h, texts mended), from a real file.
// Each kind meets each stored type, so a kind that reads another type, lets a NULL through where it may
// not, or answers a value in another form than its neighbours fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/export/row_lists.h"
#include "records/row_text.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

// How a stored value reads as a kind: its JSON, or "refused".
struct Case {
    ColumnKind kind;
    const char* stored;  // an SQL literal
    const char* checked;  // through the reply-only row
    const char* as_stored;  // through the list
};

constexpr const char* kRefused = "refused";

template <ColumnKind... Kinds>
std::set<ColumnKind> every_kind(ColumnKinds<Kinds...>) {
    return {Kinds...};
}

std::string row_text_of(Connection& conn, const Column& column) {
    auto stmt = conn.prepare(std::string("SELECT ") + column.expression + " FROM t");
    stmt.step_row();
    JsonText out;
    try {
        write_row(out, stmt, std::span<const Column>(&column, 1));
    } catch (const SqliteError&) {
        return kRefused;
    }
    return out.take();
}

std::string row_list_of(Connection& conn, const Column& column) {
    const RowList lists[] = {row_list("l", {column}, "FROM t")};
    try {
        return read_row_lists(conn, lists);
    } catch (const SqliteError&) {
        return kRefused;
    }
}

TEST(ColumnKinds, EachKindReadsItsOwnTypeAlikeInRowsAndLists) {
    using enum ColumnKind;
    const Case cases[] = {
        {integer, "42", R"({"v":42})", R"({"l":[{"v":42}]})"},
        {integer, "NULL", kRefused, kRefused},
        {integer, "'42'", kRefused, kRefused},
        {integer, "4.5", kRefused, kRefused},
        {integer_or_null, "-7", R"({"v":-7})", R"({"l":[{"v":-7}]})"},
        {integer_or_null, "NULL", R"({"v":null})", R"({"l":[{"v":null}]})"},
        {integer_or_null, "X'01'", kRefused, kRefused},
        {text, "'متن \"x\"'", R"({"v":"متن \"x\""})", R"({"l":[{"v":"متن \"x\""}]})"},
        {text, "NULL", kRefused, kRefused},
        {text, "1", kRefused, kRefused},
        // Bytes that are not UTF-8: a reply refuses them, a list mends them.
        {text, "CAST(X'61FF' AS TEXT)", kRefused, "{\"l\":[{\"v\":\"a\xEF\xBF\xBD\"}]}"},
        {text_or_null, "'a'", R"({"v":"a"})", R"({"l":[{"v":"a"}]})"},
        {text_or_null, "NULL", R"({"v":null})", R"({"l":[{"v":null}]})"},
        {text_or_null, "X'41'", kRefused, kRefused},
        {text_or_null, "CAST(X'FF' AS TEXT)", kRefused, "{\"l\":[{\"v\":\"\xEF\xBF\xBD\"}]}"},
        {flag, "1", R"({"v":true})", R"({"l":[{"v":true}]})"},
        {flag, "0", R"({"v":false})", R"({"l":[{"v":false}]})"},
        {flag, "2", R"({"v":true})", R"({"l":[{"v":true}]})"},
        {flag, "NULL", kRefused, kRefused},
        {flag, "'1'", kRefused, kRefused},
    };
    std::set<ColumnKind> met;
    for (const Case& c : cases) met.insert(c.kind);
    EXPECT_EQ(met, every_kind(EveryColumnKind{})) << "a kind the table leaves out";

    testing::TempFolder folder;
    Connection conn = open_connection(folder.path() / "kinds.db");
    conn.execute("CREATE TABLE t(v)");
    for (const Case& c : cases) {
        conn.execute((std::string("DELETE FROM t; INSERT INTO t(v) VALUES (") + c.stored + ")").c_str());
        const Column column{"v", "v", c.kind};
        const std::string what = std::string(c.stored) + " as kind " + std::to_string(static_cast<int>(c.kind));
        EXPECT_EQ(row_text_of(conn, column), c.checked) << what;
        EXPECT_EQ(row_list_of(conn, column), c.as_stored) << what;
    }
}

}  // namespace
}  // namespace kilomark
