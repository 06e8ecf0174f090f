/*
 * Checks cancel_invoice through the SalesShop fixture: each test saves invoices with save_invoice,
 * cancels them, then reads stock, transactions, buy prices and the invoice itself through
 * get_invoice or direct SQL. A cancelled invoice keeps its row and its lines but is marked
 * cancelled with a cancelled_at time. Its payments and their transactions go, the stock its
 * product lines moved comes back, and each product's buy price is worked out again from the
 * purchases that remain. Refusals and failing writes must leave every table as it was. Quantities
 * are in thousandths, so 2000 is two units.
 */
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace kilomark {
namespace {

using testing::hand_line;
using testing::kCash;
using testing::paid;
using testing::product_line;
using testing::purchase;
using testing::sale;
using testing::SalesShop;

// Two units are sold out of five, leaving 3000. The cancel puts the stock back to 5000 and removes
// the only transaction, the cash payment of 150. The invoice still has its one line, but its
// paidAmount and payment list are emptied.
TEST(InvoiceCancel, SaleGivesBackStockAndMoneyAndKeepsItsLines) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto oil = shop.add_product({{"name", "روغن"}, {"stock", 5000}});
    const auto id = shop.save_invoice(
        sale({product_line(oil, 2000, 100)}, {{"partyId", customer}, {"payments", {paid(kCash, 150)}}}));
    EXPECT_EQ(shop.stock_of(oil), 3000);

    EXPECT_TRUE(shop.ok("cancel_invoice", {{"id", id}}).is_null());
    EXPECT_EQ(shop.stock_of(oil), 5000);
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM transactions"), 0);
    const auto invoice = shop.ok("get_invoice", {{"id", id}});
    EXPECT_EQ(invoice["status"], "cancelled");
    EXPECT_EQ(invoice["items"].size(), 1u);
    EXPECT_EQ(invoice["paidAmount"], 0);
    EXPECT_TRUE(invoice["payments"].empty());
    // cancelled_at must be filled in once the cancel succeeds.
    EXPECT_NE(shop.query("SELECT cancelled_at FROM invoices"), "NULL");

    struct Case {
        const char* name;
        std::int64_t id;
        std::string want;
    };
    // A second cancel of the same invoice and an id that was never written (99) are each refused
    // with their own text.
    const Case refusals[] = {
        {"second cancel", id, "این فاکتور قبلاً باطل شده است"},
        {"no such invoice", 99, "فاکتور پیدا نشد"},
    };
    for (const auto& c : refusals) EXPECT_EQ(shop.refused("cancel_invoice", {{"id", c.id}}), c.want) << c.name;
}

// The first invoice is paid in full into account 1. The second has no payment and rests on the
// customer, so only one transaction exists.
TEST(InvoiceCancel, DeletedAccountOrPartyBlocksTheCancel) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto walk_in = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"payments", {paid(kCash, 10)}}}));
    const auto on_credit = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"partyId", customer}}));
    auto conn = shop.connect();
    // Account 1 is the one kCash pays into, and every party is turned off. The cash invoice is
    // refused for its account and the credit invoice for its party.
    conn.execute("UPDATE accounts SET active=0 WHERE id=1; UPDATE parties SET active=0;");
    EXPECT_EQ(shop.refused("cancel_invoice", {{"id", walk_in}}),
              "حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند");
    EXPECT_EQ(shop.refused("cancel_invoice", {{"id", on_credit}}),
              "طرفحساب این ردیف حذف شده است؛ تغییر آن مانده طرفحساب حذفشده را عوض میکند");
    // Both refusals leave the invoices active and keep the single cash transaction.
    EXPECT_EQ(shop.query("SELECT group_concat(status) FROM invoices"), "active,active");
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM transactions"), 1);
}

// Ten units are bought at 100 and four are then sold, so 6000 is on hand. Cancelling the purchase
// would take out 10000, more than there is, so it is refused with both amounts in units. The buy
// price stays 100 as set by the purchase, over the typed 80.
TEST(InvoiceCancel, PurchaseWhoseStockWasSoldIsRefused) {
    SalesShop shop;
    const auto supplier = shop.add_party("تأمین");
    const auto filter = shop.add_product({{"name", "فیلتر"}, {"buyPrice", 80}});
    const auto bought = shop.save_invoice(purchase({product_line(filter, 10000, 100)}, {{"partyId", supplier}}));
    const auto sold = shop.save_invoice(sale({product_line(filter, 4000, 150)}, {{"partyId", supplier}}));

    EXPECT_EQ(shop.refused("cancel_invoice", {{"id", bought}}),
              "موجودی «فیلتر» (6) کمتر از مقدار این خرید (10) است — بخشی از آن فروخته یا در شمارش کم شده است؛"
              " ابتدا آن فروش را باطل یا موجودی را اصلاح کنید");
    EXPECT_EQ(shop.query("SELECT status FROM invoices WHERE id=" + std::to_string(bought)), "active");
    EXPECT_EQ(shop.stock_of(filter), 6000);
    EXPECT_EQ(shop.query("SELECT buy_price FROM products"), "100");

    // The sale is cancelled first, bringing stock back to 10000; the purchase cancel then takes
    // exactly that, leaving 0.
    shop.ok("cancel_invoice", {{"id", sold}});
    shop.ok("cancel_invoice", {{"id", bought}});
    EXPECT_EQ(shop.stock_of(filter), 0) << "exactly the bought stock on hand may go back";
    EXPECT_EQ(shop.query("SELECT buy_price FROM products"), "80") << "no purchase left: the typed price";
}

// Two units are bought at 100 and 50 is paid in cash. The state text joins status, cancelled_at or
// '-', the movement count, the transaction count and the buy price.
TEST(InvoiceCancel, AFailedCancelChangesNothing) {
    SalesShop shop;
    const auto supplier = shop.add_party("تأمین");
    const auto filter = shop.add_product({{"name", "فیلتر"}, {"buyPrice", 80}});
    const auto bought = shop.save_invoice(
        purchase({product_line(filter, 2000, 100)}, {{"partyId", supplier}, {"payments", {paid(kCash, 50)}}}));
    const auto state = [&] {
        return shop.query("SELECT (SELECT status || ' ' || COALESCE(cancelled_at, '-') FROM invoices) || ' ' ||"
                          " (SELECT COUNT(*) FROM stock_movements) || ' ' || (SELECT COUNT(*) FROM transactions) || ' ' ||"
                          " (SELECT buy_price FROM products)");
    };
    const std::string before = state();
    EXPECT_EQ(before, "active - 1 1 100");

    struct Case {
        const char* name;
        const char* failing_write;  // a trigger that makes one write fail
        std::string want;
    };
    // Each trigger makes one write of the cancel fail. The first fails only after earlier steps
    // have removed rows, so those removals must be undone as well. The second fails on the buy
    // price and carries its own prefix ahead of the database text.
    const Case cases[] = {
        {"marking the invoice fails after its rows were removed",
         "CREATE TRIGGER fail BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         "ابطال فاکتور ناموفق بود: disk full"},
        {"the buy price it gives back fails with its own text",
         "CREATE TRIGGER fail BEFORE UPDATE OF buy_price ON products BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         "ذخیره قیمت خرید ناموفق بود: disk full"},
    };
    auto conn = shop.connect();
    for (const auto& c : cases) {
        conn.execute(c.failing_write);
        EXPECT_EQ(shop.refused("cancel_invoice", {{"id", bought}}), c.want) << c.name;
        // The trigger is dropped before the state is compared, so the next case can create another
        // trigger named fail.
        conn.execute("DROP TRIGGER fail;");
        EXPECT_EQ(state(), before) << c.name << ": something changed";
    }
}

// The freight hand line at 500 moves no stock and sets no price; the product line sets 100. The
// cancel gives back the typed 80, takes the 3000 out again, and keeps both lines.
TEST(InvoiceCancel, HandLinesOfAPurchaseTakeNoPart) {
    SalesShop shop;
    const auto supplier = shop.add_party("تأمین");
    const auto filter = shop.add_product({{"name", "فیلتر"}, {"buyPrice", 80}});
    const auto bought = shop.save_invoice(
        purchase({hand_line("کرایه حمل", 1000, 500), product_line(filter, 3000, 100)}, {{"partyId", supplier}}));
    EXPECT_EQ(shop.query("SELECT buy_price FROM products"), "100");
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM stock_movements"), 1) << "a hand line moves no stock";

    shop.ok("cancel_invoice", {{"id", bought}});
    EXPECT_EQ(shop.query("SELECT buy_price FROM products"), "80");
    EXPECT_EQ(shop.stock_of(filter), 0);
    EXPECT_EQ(shop.ok("get_invoice", {{"id", bought}})["itemCount"], 2) << "its lines stay";
}

TEST(InvoiceCancel, BuyPricesFollowPurchasesWrittenAndCancelled) {
    SalesShop shop;
    const auto supplier = shop.add_party("تأمین");
    const auto on = [&](std::int64_t at) { return nlohmann::json{{"partyId", supplier}, {"at", at}}; };
    // The result is buy_price/own_buy_price. own_buy_price follows the typed price: 80 for a, 0
    // for b, which has none, and 95 for c once save_product sets it.
    const auto price_of = [&](std::int64_t product) {
        return shop.query("SELECT buy_price || '/' || own_buy_price FROM products WHERE id=" + std::to_string(product));
    };
    const std::int64_t day = testing::kDay, t0 = 1'700'000'000;

    // Older at 100, newer at 120; a back-dated one at 90 changes nothing.
    const auto a = shop.add_product({{"name", "a"}, {"buyPrice", 80}});
    // Purchases dated t0 at 100, t0+day at 120 and t0-day at 90 are saved in that order. The
    // latest date wins, so the price is 120 and the back-dated 90 does not replace it.
    const auto older = shop.save_invoice(purchase({product_line(a, 1000, 100)}, on(t0)));
    const auto newer = shop.save_invoice(purchase({product_line(a, 1000, 120)}, on(t0 + day)));
    shop.save_invoice(purchase({product_line(a, 1000, 90)}, on(t0 - day)));
    EXPECT_EQ(price_of(a), "120/80");
    shop.ok("cancel_invoice", {{"id", older}});
    EXPECT_EQ(price_of(a), "120/80") << "cancelling a purchase that did not set the price";
    // Once the newer purchase is cancelled, only the back-dated one at 90 is left.
    shop.ok("cancel_invoice", {{"id", newer}});
    EXPECT_EQ(price_of(a), "90/80") << "back to the latest remaining purchase";

    // Two purchases of one date: the larger invoice id wins; its cancel gives the price back to the other.
    const auto b = shop.add_product({{"name", "b"}});
    // Both purchases share t0, so the second, with its larger id, gives 110. Cancelling it falls
    // back to the first at 100.
    shop.save_invoice(purchase({product_line(b, 1000, 100)}, on(t0)));
    const auto tie = shop.save_invoice(purchase({product_line(b, 1000, 110)}, on(t0)));
    EXPECT_EQ(price_of(b), "110/0");
    shop.ok("cancel_invoice", {{"id", tie}});
    EXPECT_EQ(price_of(b), "100/0");

    // Two lines of one product: the later line; a free line never gives a price.
    const auto c = shop.add_product({{"name", "c"}, {"buyPrice", 50}});
    // The lines come in the order 100, 120, 0. The later priced line gives 120, and the free line
    // is skipped.
    const auto two_lines = shop.save_invoice(
        purchase({product_line(c, 1000, 100), product_line(c, 1000, 120), product_line(c, 1000, 0)}, on(t0)));
    EXPECT_EQ(price_of(c), "120/50");
    // A price typed since the purchase is kept by its cancellation.
    shop.ok("save_product", {{"input", {{"id", c}, {"name", "c"}, {"buyPrice", 95}}}});
    EXPECT_EQ(price_of(c), "95/95");
    shop.ok("cancel_invoice", {{"id", two_lines}});
    EXPECT_EQ(price_of(c), "95/95");

    // Sale lines carry the buy price of the moment as their cost.
    const auto customer = shop.add_party("مشتری");
    // At this point b's buy price is 100, since the tie was cancelled, so the sale line records
    // unit_cost 100.
    shop.save_invoice(sale({product_line(b, 500, 300)}, {{"partyId", customer}}));
    EXPECT_EQ(shop.query("SELECT unit_cost FROM invoice_items ORDER BY id DESC LIMIT 1"), "100");

    // A purchase whose only line is free restores and sets nothing.
    const auto d = shop.add_product({{"name", "d"}, {"buyPrice", 70}});
    // d was typed at 70, so both prices stay 70 before and after the free purchase is cancelled.
    const auto free = shop.save_invoice(purchase({product_line(d, 1000, 0)}, on(t0)));
    EXPECT_EQ(price_of(d), "70/70");
    shop.ok("cancel_invoice", {{"id", free}});
    EXPECT_EQ(price_of(d), "70/70");
}

}  // namespace
}  // namespace kilomark
