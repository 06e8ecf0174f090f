// The sample shop's demonstration data as a build leaves it in "sample.db": reproducible from `now`,
// with the records, states and balances the shop is meant to open with.
#include <gtest/gtest.h>

#include "commands/sample/demo/load_demo_data.h"
#include "commands/sample/sample_build.h"
#include "database_dump.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::scalar;
using testing::Shop;

// A fixed build moment; every expected time below is counted back from it.
constexpr std::int64_t kNow = 1'765'000'000;
using testing::kDay;

// The day `day` days back from kNow. The queries below treat the span after base(13) up to
// base(12) as day 12.
std::int64_t base(int day) { return kNow - day * kDay; }

// Builds a fresh sample shop in the shop's folder at a fixed moment.
void build_at(Shop& shop, std::int64_t now) {
    // The clock passed in returns `now` on every call, so every time the build reads lands on the
    // same moment.
    build_sample_shop(shop.folder(), shop.database().sample_mode, true, [now] { return now; });
}

Connection open_sample_file(Shop& shop) { return open_connection(shop.database().sample_file()); }

// Parses the text that scalar returns as a 64-bit integer.
std::int64_t number(Connection& conn, const std::string& sql) { return std::stoll(scalar(conn, sql)); }

// The file with the values that come from the clock (when the schema was applied, when the starter
// accounts were created) left out.
std::string dump_without_clock(Connection& conn) {
    // Accounts 1 and 2 take their creation time from the clock, so it is zeroed before dumping.
    // This writes to the connection's file, so call it only on a file that is thrown away.
    conn.execute("UPDATE accounts SET created_at=0 WHERE id IN (1, 2)");
    // applied_at is left out of the dump instead of being overwritten.
    return testing::dump_database(conn, {"schema_migrations.applied_at"});
}

// Every time the demonstration writes, as (table, column).
const char* const kTimeColumns[][2] = {
    {"accounts", "created_at"},      {"parties", "created_at"},     {"products", "created_at"},
    {"vehicles", "created_at"},      {"invoices", "at"},            {"invoices", "created_at"},
    {"invoices", "cancelled_at"},    {"stock_movements", "at"},     {"cheques", "due_at"},
    {"cheques", "settled_at"},       {"cheques", "created_at"},     {"transactions", "at"},
    {"transactions", "created_at"},  {"invoice_drafts", "updated_at"}, {"invoice_items", "reminder_closed_at"},
};

// Two builds at one moment must dump the same once clock values are removed. The size floor keeps
// a nearly empty dump from passing.
TEST(DemoData, TheSameMomentGivesTheSameShop) {
    Shop first, second;
    build_at(first, kNow);
    build_at(second, kNow);
    EXPECT_FALSE(fs::exists(first.folder() / "sample.db-wal")) << "every page is in the file itself";
    auto a = open_sample_file(first);
    auto b = open_sample_file(second);
    const std::string dump = dump_without_clock(a);
    EXPECT_EQ(dump, dump_without_clock(b));
    EXPECT_GT(dump.size(), 100'000u);
}

// kShift is nine days plus 4,321 seconds, so the offset does not fall on a day boundary.
// Subtracting it from every time column of the later build must give the earlier build exactly.
// This shows that only time values depend on the moment.
TEST(DemoData, AnotherMomentShiftsEveryTimeAndNothingElse) {
    constexpr std::int64_t kShift = 9 * kDay + 4'321;
    Shop first, later;
    build_at(first, kNow);
    build_at(later, kNow + kShift);
    auto a = open_sample_file(first);
    auto b = open_sample_file(later);
    // Each pair becomes a statement such as UPDATE invoices SET at=at-<kShift>. NULL times stay
    // NULL under subtraction, so unset columns need no special case.
    for (const auto& [table, name] : kTimeColumns) {
        b.execute((std::string("UPDATE ") + table + " SET " + name + "=" + name + "-" + std::to_string(kShift)).c_str());
    }
    EXPECT_EQ(dump_without_clock(a), dump_without_clock(b));
}

// Loads the demonstration straight into a freshly prepared file rather than through the sample
// build. That way the returned summary can be checked against the rows actually written.
TEST(DemoData, SummaryCountsTheRows) {
    testing::TempFolder folder;
    const fs::path file = folder.path() / "demo.db";
    prepare_database_file(file);
    auto conn = open_connection(file);
    const DemoDataSummary summary = load_demo_data(conn, kNow);
    EXPECT_EQ(summary.parties, 8);
    EXPECT_EQ(summary.products, 23);
    EXPECT_EQ(summary.cheques, 7);
    // Fixed by the seeds: a change here means the sequence of draws changed.
    EXPECT_EQ(summary.invoices, 165);
    EXPECT_EQ(summary.transactions, 229);
    // The summary's counts must match the rows really present in the tables, not only the fixed
    // numbers above.
    EXPECT_EQ(summary.invoices, number(conn, "SELECT count(*) FROM invoices"));
    EXPECT_EQ(summary.transactions, number(conn, "SELECT count(*) FROM transactions"));
    // Sums that move with any change of a constant or of the order of draws, even where the counts stay.
    EXPECT_EQ(number(conn, "SELECT sum(total_amount) FROM invoices WHERE kind='sale' AND status='active'"), 373'540'000);
    EXPECT_EQ(number(conn, "SELECT sum(odometer) FROM invoices WHERE kind='sale' AND status='active'"), 23'179'727);
    EXPECT_EQ(number(conn, "SELECT sum(total_amount) FROM invoices WHERE kind='purchase'"), 443'305'000);

    // A second load into a file that already has records must throw CommandError with this exact
    // message. The check after the block confirms that the parties were left untouched at 8.
    try {
        load_demo_data(conn, kNow);
        ADD_FAILURE() << "a second load into a full file was accepted";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "the database already has records; demo data is only loaded into an empty one");
    }
    EXPECT_EQ(number(conn, "SELECT count(*) FROM parties"), 8);
}

// Builds the sample shop once for the whole suite and deletes it after the last test. Every test
// reads the same built file, so no test here should change it.
class BuiltSample : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shop_ = new Shop;
        build_at(*shop_, kNow);
    }
    static void TearDownTestSuite() {
        delete shop_;
        shop_ = nullptr;
    }
    // Each call opens a new connection to sample.db. rows and count keep theirs local to the call.
    Connection conn() { return open_sample_file(*shop_); }
    std::vector<std::string> rows(const std::string& sql) {
        auto c = conn();
        return column(c, sql);
    }
    std::int64_t count(const std::string& sql) {
        auto c = conn();
        return number(c, sql);
    }
    static Shop* shop_;
};
Shop* BuiltSample::shop_ = nullptr;

// The master records: active accounts with their opening balances, active categories ordered by
// kind then id, five customers with distinct mobile numbers, and vehicle model years in id order.
TEST_F(BuiltSample, MasterRecords) {
    EXPECT_EQ(rows("SELECT name || '|' || kind || '|' || opening_balance FROM accounts WHERE active=1 ORDER BY id"),
              (std::vector<std::string>{"صندوق|cash|5000000", "حساب بانکی|bank|700000000", "کارتخوان|bank|0"}));
    EXPECT_EQ(rows("SELECT name FROM categories WHERE active=1 ORDER BY kind, id"),
              (std::vector<std::string>{"اجاره", "قبوض", "حقوق و دستمزد", "حمل و نقل", "تعمیرات", "ملزومات مغازه",
                                        "مالیات و عوارض", "تبلیغات", "خدمات", "درآمد متفرقه"}));
    EXPECT_EQ(rows("SELECT kind || ':' || count(*) FROM parties GROUP BY kind ORDER BY kind"),
              (std::vector<std::string>{"customer:5", "supplier:3"}));
    // 09 followed by nine [0-9] classes matches exactly eleven characters, all digits.
    EXPECT_EQ(count("SELECT count(*) FROM parties WHERE kind='customer' AND phone GLOB '09[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'"), 5);
    EXPECT_EQ(count("SELECT count(DISTINCT phone) FROM parties WHERE kind='customer'"), 5);
    EXPECT_EQ(rows("SELECT year FROM vehicles ORDER BY id"),
              (std::vector<std::string>{"1400", "1387", "1390", "1396", "1385", "1403", "1401", "1393",
                                        "1392", "1400", "1398", "1395", "1397", "1399", "1401", "1393",
                                        "1402", "1401", "1394", "1403", "1401", "1397", "1395", "1402"}));
    // 13 of the 24 vehicles have no owning party.
    EXPECT_EQ(count("SELECT count(*) FROM vehicles WHERE party_id IS NULL"), 13);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE track_stock=1"), 19);
    EXPECT_EQ(rows("SELECT name || '|' || unit || '|' || sale_price FROM products WHERE track_stock=0 ORDER BY id"),
              (std::vector<std::string>{"اجرت تعویض روغن و فیلتر|مورد|150000", "اجرت تعویض لنت|مورد|450000",
                                        "اجرت تعویض تسمه تایم|مورد|1800000", "اجرت سرویس دورهای|مورد|350000"}));
    // Products with track_stock=0, the four labour rows listed above, must never appear in stock
    // movements.
    EXPECT_EQ(count("SELECT count(*) FROM stock_movements m JOIN products p ON p.id=m.product_id WHERE p.track_stock=0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM products WHERE service_name='تعویض روغن موتور'"), 4);
    // Every party is created at one instant, 3,861,600 seconds before kNow.
    EXPECT_EQ(count("SELECT count(*) FROM parties WHERE created_at<>" + std::to_string(kNow - 3'861'600)), 0);
}

// Seven cheques, in id order, cover cleared, pending and bounced states across received and
// issued. Exactly one pending cheque is already past its due date.
TEST_F(BuiltSample, ChequesInEveryState) {
    const std::string now = std::to_string(kNow);
    EXPECT_EQ(rows("SELECT number || '|' || kind || '|' || status FROM cheques ORDER BY id"),
              (std::vector<std::string>{"771204|received|cleared", "330918|received|pending", "100452|issued|cleared",
                                        "590077|received|bounced", "100453|issued|pending", "458812|received|pending",
                                        "100454|issued|pending"}));
    EXPECT_EQ(rows("SELECT number FROM cheques WHERE status='pending' AND due_at<" + now), (std::vector<std::string>{"330918"}));
    // Each cleared cheque has its one money row, into or out of the bank account, on its clearing day.
    EXPECT_EQ(rows("SELECT c.number || '|' || t.kind || '|' || t.account_id || '|' || ((" + now + "-t.at)/86400) "
                   "FROM transactions t JOIN cheques c ON c.id=t.cheque_id ORDER BY t.id"),
              (std::vector<std::string>{"771204|receipt|2|12", "100452|payment|2|5"}));
    // The bounced cheque's settled_at lies six whole days before kNow.
    EXPECT_EQ(rows("SELECT ((" + now + "-settled_at)/86400) FROM cheques WHERE status='bounced'"), (std::vector<std::string>{"6"}));
    // The boolean yields 1 only when issued cheque 100454 has no party, category 7 and this note.
    EXPECT_EQ(rows("SELECT party_id IS NULL AND category_id=7 AND note='عوارض سالانه شهرداری و تابلو' FROM cheques WHERE number='100454'"),
              (std::vector<std::string>{"1"}));
}

// Unpaid transactions carry no account. Their offsets from kNow place one two days in the past and
// three in the future. The rent rows all share series_id equal to the first rent row's id: two are
// paid and two are still unpaid.
TEST_F(BuiltSample, ExpensesEnteredAhead) {
    const std::string now = std::to_string(kNow);
    EXPECT_EQ(rows("SELECT title || '|' || (at-" + now + ") FROM transactions WHERE paid=0 ORDER BY at"),
              (std::vector<std::string>{"شارژ پاساژ|-172800", "قبض تلفن|86400", "اجاره مغازه|1728000", "اجاره مغازه|4320000"}));
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE paid=0 AND account_id IS NOT NULL"), 0);
    EXPECT_EQ(rows("SELECT paid || '|' || (series_id = (SELECT min(id) FROM transactions WHERE title='اجاره مغازه')) "
                   "FROM transactions WHERE title='اجاره مغازه' ORDER BY id"),
              (std::vector<std::string>{"1|1", "1|1", "0|1", "0|1"}));
}

// The one cancelled invoice has no stock movements and no money rows, and it was cancelled at its
// own time.
TEST_F(BuiltSample, InvoicesKeepTheStoreRules) {
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE status='cancelled'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM invoices i WHERE status='cancelled' AND ("
                    " EXISTS(SELECT 1 FROM stock_movements m WHERE m.invoice_id=i.id)"
                    " OR EXISTS(SELECT 1 FROM transactions t WHERE t.invoice_id=i.id) OR cancelled_at<>at)"),
              0);
    // Payments within the total; a remainder owed only with a party; total = lines - discount.
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT i.total_amount, i.party_id, "
                    "(SELECT COALESCE(SUM(t.amount), 0) FROM transactions t WHERE t.invoice_id=i.id) AS paid "
                    "FROM invoices i WHERE i.status='active') WHERE paid > total_amount OR (paid < total_amount AND party_id IS NULL)"),
              0);
    // An invoice's total must equal its items minus its discount, and its items must equal the sum
    // of its line totals.
    EXPECT_EQ(count("SELECT count(*) FROM invoices i WHERE total_amount <> items_amount - discount_amount "
                    "OR items_amount <> (SELECT SUM(total_amount) FROM invoice_items WHERE invoice_id=i.id)"),
              0);
    // Each counted line of an active invoice moved its stock once, by its quantity.
    EXPECT_EQ(count("SELECT count(*) FROM invoice_items it JOIN invoices i ON i.id=it.invoice_id JOIN products p ON p.id=it.product_id "
                    "WHERE i.status='active' AND p.track_stock=1 AND (SELECT SUM(m.quantity) FROM stock_movements m "
                    "WHERE m.invoice_id=i.id AND m.product_id=p.id) IS NOT "
                    "(CASE i.kind WHEN 'sale' THEN -it.quantity ELSE it.quantity END)"),
              0);
    // A line's next service odometer must lie beyond the reading on its own invoice.
    EXPECT_EQ(count("SELECT count(*) FROM invoice_items it JOIN invoices i ON i.id=it.invoice_id "
                    "WHERE it.next_odometer IS NOT NULL AND (i.odometer IS NULL OR it.next_odometer <= i.odometer)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE kind='purchase' AND vehicle_id IS NOT NULL"), 0);
    // No invoice is dated after kNow, and each one's created_at equals its at.
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE at > " + std::to_string(kNow) + " OR created_at <> at"), 0);
    // BETWEEN includes both ends. Two sales fall from base(45) to base(44), and three purchases
    // come before base(44).
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE kind='sale' AND at BETWEEN " + std::to_string(base(45)) +
                    " AND " + std::to_string(base(44))),
              2);
    EXPECT_EQ(count("SELECT count(*) FROM invoices WHERE kind='purchase' AND at < " + std::to_string(base(44))), 3);
}

// A tracked product's stock is the sum of its movements, and none may end below zero.
TEST_F(BuiltSample, StockEndsWithWarningsAndNeverBelowZero) {
    EXPECT_EQ(count("SELECT count(*) FROM products p WHERE track_stock=1 AND "
                    "(SELECT COALESCE(SUM(quantity), 0) FROM stock_movements m WHERE m.product_id=p.id) < 0"),
              0);
    // Rows 3, 13 and 11 of the product table: at most 0, 4 and 2 units, under their thresholds.
    EXPECT_EQ(rows("SELECT name || '|' || (SELECT COALESCE(SUM(quantity), 0) FROM stock_movements m WHERE m.product_id=p.id) "
                   "FROM products p WHERE id IN (3, 13, 11) ORDER BY id"),
              (std::vector<std::string>{"روغن موتور 5W30 تمام سنتتیک گالن 4 لیتری|0", "فیلتر هوا|2000", "فیلتر روغن|4000"}));
    // The two adjust movements remove 1 and 2 units.
    EXPECT_EQ(rows("SELECT note || '|' || quantity FROM stock_movements WHERE kind='adjust' ORDER BY id"),
              (std::vector<std::string>{"معیوب|-1000", "معیوب|-2000"}));
}

// Money that moves without an invoice or a cheque goes through account 2 in multiples of 100,000.
// Cash-box transfers round the same way, and every transfer lands in account 2.
TEST_F(BuiltSample, MoneyMovesInWholeHundredThousands) {
    // Customer receipts, supplier payments and cash-box transfers (not invoice payments, cheques or card transfers).
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE invoice_id IS NULL AND cheque_id IS NULL "
                    "AND kind IN ('receipt', 'payment') AND (amount % 100000 <> 0 OR account_id <> 2)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE kind='transfer' AND account_id=1 AND amount % 100000 <> 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE kind='transfer' AND to_account_id <> 2"), 0);
    // Transfer days: 42, 37, ..., 2.
    EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE kind='transfer' AND ((" + std::to_string(kNow) +
                    " - at) / 86400) % 5 <> 2"),
              0);
    // Day 12: its sales, the water bill, the cheque of customer 4 cleared, then the transfers.
    std::vector<std::string> day12;
    // Runs of equal kinds are collapsed so that only the order of the groups is checked; for
    // example sale, sale, expense becomes sale, expense.
    for (const std::string& kind :
         rows("SELECT CASE WHEN invoice_id IS NOT NULL THEN 'sale' WHEN cheque_id IS NOT NULL THEN 'cheque' ELSE kind END "
              "FROM transactions WHERE at > " + std::to_string(base(13)) + " AND at <= " + std::to_string(base(12)) +
              " ORDER BY id")) {
        if (day12.empty() || day12.back() != kind) day12.push_back(kind);
    }
    EXPECT_EQ(day12, (std::vector<std::string>{"sale", "expense", "cheque", "transfer"}));
}

// Two drafts at the counter, both updated 1,200 seconds before kNow. summary lists the line titles
// in order, and the JSON data holds each draft's odometer.
TEST_F(BuiltSample, TwoOpenInvoicesWaitAtTheCounter) {
    EXPECT_EQ(rows("SELECT v.plate || '|' || d.party_id || '|' || d.item_count || '|' || d.total_amount || '|' || d.updated_at "
                   "FROM invoice_drafts d JOIN vehicles v ON v.id=d.vehicle_id ORDER BY d.vehicle_id"),
              (std::vector<std::string>{"72 ت 563 ایران 33|5|4|1920000|" + std::to_string(kNow - 1200),
                                        "36 ج 482 ایران 10|6|2|390000|" + std::to_string(kNow - 1200)}));
    EXPECT_EQ(rows("SELECT summary FROM invoice_drafts ORDER BY vehicle_id"),
              (std::vector<std::string>{"روغن موتور 10W40 گالن 4 لیتری، فیلتر روغن، فیلتر هوا، اجرت تعویض روغن و فیلتر",
                                        "فیلتر روغن، اجرت تعویض روغن و فیلتر"}));
    EXPECT_EQ(rows("SELECT json_extract(data, '$.odometer') FROM invoice_drafts ORDER BY vehicle_id"),
              (std::vector<std::string>{"279060", "23620"}));
}

}  // namespace
}  // namespace kilomark
