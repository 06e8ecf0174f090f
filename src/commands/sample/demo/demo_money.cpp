/*
 * Plays out the money side of one simulated day: the script's events dated that day, the cheque
 * settlements scheduled for it, and, on fixed days, collections from customers, payments to
 * suppliers and transfers to the bank. Most writes are dated at the day's base time,
 * demo_base_time(now, day). The settlement schedule is the only state carried between days: cheque
 * events append to it, and settle_cheques picks out the entries for the current day. Collection,
 * payment and transfer amounts come from balances read back from the ledger, so they depend on
 * everything written earlier in the build.
 */
#include "commands/sample/demo/demo_money.h"

#include "commands/books/cheque_life_cycle.h"
#include "commands/books/cheques.h"
#include "commands/books/expenses.h"
#include "commands/books/transactions.h"
#include "commands/sales/invoice_cancel.h"
#include "commands/sales/stock.h"
#include "commands/sample/demo/demo_invoice.h"
#include "ledger/ledger_sums.h"

namespace kilomark {

namespace {

// The same amount as the cash account's opening balance in the master records.
constexpr std::int64_t kCashFloat = 5'000'000;  // what the cash box keeps on a transfer day

books::Transaction money_row(const char* kind, std::int64_t at, std::int64_t amount, std::int64_t account_id) {
    books::Transaction row;
    row.kind = kind;
    row.at = at;
    row.amount = amount;
    row.account_id = account_id;
    row.paid = true;
    return row;
}

// An expense or an income of the script: title, category, amount and account.
books::Transaction demo_booked_input(const DemoShop& shop, const DemoEventRow& event, const char* kind, std::int64_t at) {
    // A bank role books to the bank account; any other role books to the cash box.
    books::Transaction row =
        money_row(kind, at, event.amount, event.account == DemoAccountRole::bank ? shop.bank_id : shop.cash_id);
    row.title = event.text;
    if (event.category) row.category_id = shop.category(*event.category);
    return row;
}

books::Cheque demo_cheque_input(const DemoShop& shop, const DemoEventRow& event) {
    books::Cheque cheque;
    cheque.kind = event.cheque_kind;
    if (event.party == DemoPartyRole::customer) cheque.party_id = shop.customer(event.party_number);
    if (event.party == DemoPartyRole::supplier) cheque.party_id = shop.supplier(event.party_number);
    if (event.category) cheque.category_id = shop.category(*event.category);
    cheque.amount = event.amount;
    // The due date is counted from now, not from the day the cheque is written.
    cheque.due_at = shop.now + event.date_from_now;
    cheque.number = event.number;
    cheque.bank = event.bank;
    cheque.note = event.text;
    return cheque;
}

InvoiceInput demo_sale(std::optional<std::int64_t> party_id, std::int64_t at) {
    InvoiceInput sale;
    sale.kind = "sale";
    sale.party_id = party_id;
    sale.at = at;
    return sale;
}

void add_line_at_sale_price(InvoiceInput& sale, const DemoProduct& product, std::int64_t quantity) {
    add_demo_line(sale, product.id, quantity, product.row->sale_price);
}

// Two units of the first countable product that has them, sold for cash and cancelled at once.
void write_cancelled_sale(Connection& conn, const DemoShop& shop, std::int64_t at) {
    for (const DemoProduct& product : shop.products) {
        // Products sold by the litre are skipped, as are those with under 2000 thousandths in
        // stock. If no product qualifies, nothing is written.
        if (product.row->by_litre || product_stock(conn, product.id) < 2000) continue;
        InvoiceInput sale = demo_sale(std::nullopt, at);
        add_line_at_sale_price(sale, product, 2000);
        add_demo_payment(sale, shop.cash_id, 2 * product.row->sale_price);
        // The sale is written and then cancelled, both at the same time `at`.
        record_invoice_cancel(conn, write_demo_invoice(conn, sale), at);
        return;
    }
}

void correct_stock(Connection& conn, const DemoProduct& product, std::int64_t at_least, std::int64_t missing,
                   std::int64_t at) {
    const std::int64_t stock = product_stock(conn, product.id);
    // The level passed is stock minus missing: with 5000 on hand and 1000 missing, the product is
    // set to 4000. Below at_least, nothing is recorded.
    if (stock >= at_least) record_stock_adjustment(conn, product.id, stock - missing, "معیوب", at);
}

// Faulty units found at the count: an oil filter, and two oil pan washers.
void write_stock_corrections(Connection& conn, const DemoShop& shop, std::int64_t at) {
    correct_stock(conn, shop.product_row(13), 2000, 1000, at);
    correct_stock(conn, shop.product_row(19), 3000, 2000, at);
}

// Customer 3 takes most of the stock of three products on credit, so the shop opens with stock warnings.
void write_credit_sale(Connection& conn, const DemoShop& shop, std::int64_t at) {
    InvoiceInput sale = demo_sale(shop.customer(3), at);
    // Row 3 is sold out, row 13 goes down to 4 units and row 11 down to 2. A product already at or
    // below what stays adds no line.
    const std::pair<int, std::int64_t> takes[] = {{3, 0}, {13, 4000}, {11, 2000}};  // (row, what stays)
    for (const auto& [row, stays] : takes) {
        const DemoProduct& product = shop.product_row(row);
        const std::int64_t quantity = product_stock(conn, product.id) - stays;
        if (quantity > 0) add_line_at_sale_price(sale, product, quantity);
    }
    // No payment is added, so customer 3 owes the whole invoice.
    if (!sale.items.empty()) write_demo_invoice(conn, sale);
}

void run_event(Connection& conn, DemoShop& shop, const DemoEventRow& event, std::int64_t base,
               DemoSettlementSchedule& schedule) {
    switch (event.kind) {
        case DemoEventKind::monthly_rent: {
            std::vector<std::int64_t> dates;
            // The series is written with shop.now as its write time, while each instalment falls
            // at base plus its step.
            for (const std::int64_t step : kDemoRentSteps) dates.push_back(base + step);
            books::insert_expense_series(conn, demo_booked_input(shop, event, "expense", base), dates, shop.now);
            break;
        }
        case DemoEventKind::expense:
            books::write_transaction(conn, demo_booked_input(shop, event, "expense", base), base);
            break;
        case DemoEventKind::income:
            books::write_transaction(conn, demo_booked_input(shop, event, "income", base), base);
            break;
        case DemoEventKind::unpaid_expense: {
            // The expense is dated now plus date_from_now, but it is written at the day's base
            // time and left unpaid.
            books::Transaction row = demo_booked_input(shop, event, "expense", shop.now + event.date_from_now);
            row.paid = false;
            books::write_transaction(conn, row, base);
            break;
        }
        case DemoEventKind::cheque: {
            const std::int64_t id = books::write_cheque(conn, demo_cheque_input(shop, event), base);
            if (event.settlement != DemoSettlement::none) schedule.push_back({event.settle_day, id, event.settlement});
            break;
        }
        case DemoEventKind::cancelled_sale: write_cancelled_sale(conn, shop, base); break;
        case DemoEventKind::stock_corrections: write_stock_corrections(conn, shop, base); break;
        case DemoEventKind::credit_sale: write_credit_sale(conn, shop, base); break;
    }
}

void settle_cheques(Connection& conn, const DemoShop& shop, int day, std::int64_t base,
                    const DemoSettlementSchedule& schedule) {
    for (const DemoSettlementEntry& entry : schedule) {
        if (entry.day != day) continue;
        // Clearing pays the cheque into the bank account, and every other settlement bounces it.
        // Entries of one day run in the order they were scheduled.
        if (entry.settlement == DemoSettlement::clear) {
            books::record_cheque_clearing(conn, entry.cheque_id, shop.bank_id, base, base);
        } else {
            books::record_cheque_bounce(conn, entry.cheque_id, base);
        }
    }
}

// Each customer owing 200,000 or more pays half of it, rounded down to 100,000, into the bank.
void collect_from_customers(Connection& conn, const DemoShop& shop, std::int64_t base) {
    for (const std::int64_t customer : shop.customer_ids) {
        const std::int64_t balance = party_balance(conn, customer);
        // A positive balance is what the customer owes. Owing 750,000 gives 750,000 / 200,000 = 3,
        // times 100,000, so the receipt is 300,000.
        if (balance < 200'000) continue;
        books::Transaction receipt = money_row("receipt", base, balance / 200'000 * 100'000, shop.bank_id);
        receipt.party_id = customer;
        books::write_transaction(conn, receipt, base);
    }
}

// Each supplier owed 250,000 or more gets 40 % of it, rounded down to 100,000, from the bank.
void pay_suppliers(Connection& conn, const DemoShop& shop, std::int64_t base) {
    for (const std::int64_t supplier : shop.supplier_ids) {
        // A supplier's balance is negative when the shop owes it, hence the sign flip. Owing
        // 1,234,567 gives 1,234,567 × 40 / 10,000,000 = 4, so 400,000 is paid.
        const std::int64_t owed = -party_balance(conn, supplier);
        if (owed < 250'000) continue;
        books::Transaction payment = money_row("payment", base, owed * 40 / 10'000'000 * 100'000, shop.bank_id);
        payment.party_id = supplier;
        books::write_transaction(conn, payment, base);
    }
}

void transfer_to_bank(Connection& conn, const DemoShop& shop, std::int64_t from, std::int64_t amount, std::int64_t base) {
    // A zero or negative amount writes nothing, for example cash at or under the float.
    if (amount <= 0) return;
    books::Transaction transfer = money_row("transfer", base, amount, from);
    transfer.to_account_id = shop.bank_id;
    books::write_transaction(conn, transfer, base);
}

// The cash box keeps its float in whole 100,000s; the card reader is emptied.
void bank_the_takings(Connection& conn, const DemoShop& shop, std::int64_t base) {
    const std::int64_t cash = account_balance(conn, shop.cash_id);
    const std::int64_t card = account_balance(conn, shop.card_id);
    // With 7,350,000 in the box, 2,350,000 lies above the float and 2,300,000 is moved. A box
    // under the float gives zero or less and is skipped.
    transfer_to_bank(conn, shop, shop.cash_id, (cash - kCashFloat) / 100'000 * 100'000, base);
    transfer_to_bank(conn, shop, shop.card_id, card, base);
}

}  // namespace

void run_demo_day(Connection& conn, DemoShop& shop, int day, DemoSettlementSchedule& schedule) {
    const std::int64_t base = demo_base_time(shop.now, day);
    for (const DemoEventRow& event : kDemoEvents) {
        if (event.day == day) run_event(conn, shop, event, base, schedule);
    }
    // Settlements run after the day's events, so a cheque whose settle_day is its own day is
    // settled that same day.
    settle_cheques(conn, shop, day, base, schedule);
    if (day == 15 || day == 4) collect_from_customers(conn, shop, base);
    if (day == 25 || day == 10) pay_suppliers(conn, shop, base);
    // Transfers fall on days 42, 37, 32 and so on down to 2.
    if (day % 5 == 2) bank_the_takings(conn, shop, base);
}

}  // namespace kilomark
