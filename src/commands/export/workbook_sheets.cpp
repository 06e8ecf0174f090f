/*
 * Turns export records into spreadsheet rows and works out the summary sheet's figures.
 * workbook_sheets lists the nine sheet layouts in order, and each one pairs a column list with a
 * row writer. Each writer reads values through the positional enums below and must emit exactly
 * one cell per column, in the same order as that column list. SummaryTotals::add is fed the rows
 * of the summary lists, and write_summary_rows then writes its figures as the summary sheet's data
 * rows. Stored kinds and statuses become display text through small key/text tables.
 */
#include "commands/export/workbook_sheets.h"

#include <algorithm>

namespace kilomark {

namespace {

using K = ExportList;

// Value positions in each list's rows (the column order of export_queries.cpp).
namespace account_field { enum { name, kind, opening_balance, balance, note, active }; }
namespace party_field { enum { name, kind, phone, address, opening_balance, balance, note, active }; }
namespace product_field { enum { code, name, unit, sale_price, buy_price, track_stock, stock, low_stock, active }; }
namespace invoice_field {
// Every row writer indexes its row with these enums, so an enumerator's position must equal its
// column's position in the query.
enum { kind, number, at, party, items_amount, discount_amount, total_amount, paid_amount, status, cancelled_at, note };
}
namespace line_field {
enum { kind, number, at, status, party, code, title, quantity, unit, unit_price, total_amount, unit_cost };
}
namespace money_field {
// Both kMoneyKinds and kMoneyDirections are keyed by the same `kind` value read from this row.
enum { kind, at, amount, paid, title, category, account, to_account, party, invoice_kind, invoice_number,
       cheque_number, note };
}
namespace cheque_field { enum { kind, number, bank, party, category, amount, due_at, status, settled_at, account, note }; }
namespace stock_field { enum { at, code, product, unit, kind, quantity, invoice_number, note }; }

// Pairs a stored key with its display text. The tables below are searched in order and the first
// match wins.
struct Label {
    std::string_view key;
    std::string_view text;
};

// The label of a stored kind or status; empty for one the table does not know.
template <std::size_t N>
std::string_view label(const Label (&labels)[N], std::string_view key) {
    // This is a linear scan, which stays cheap because each table holds at most five pairs.
    for (const Label& l : labels) {
        if (l.key == key) return l.text;
    }
    // An unknown or empty key gives an empty view, so the cell is written as empty text rather
    // than being skipped.
    return {};
}

constexpr Label kInvoiceKinds[] = {{"sale", "فاکتور فروش"}, {"purchase", "فاکتور خرید"}};
constexpr Label kInvoiceStatuses[] = {{"active", "معتبر"}, {"cancelled", "باطل"}};
constexpr Label kAccountKinds[] = {{"cash", "صندوق"}, {"bank", "بانک"}};
constexpr Label kPartyKinds[] = {{"customer", "مشتری"}, {"supplier", "تأمینکننده"}};
constexpr Label kChequeKinds[] = {{"received", "دریافتی"}, {"issued", "پرداختی"}};
constexpr Label kChequeStatuses[] = {{"pending", "در جریان"}, {"cleared", "وصولشده"}, {"bounced", "برگشتی"}};
constexpr Label kStockKinds[] = {{"sale", "فروش"}, {"purchase", "خرید"}, {"adjust", "شمارش"}};
constexpr Label kMoneyKinds[] = {
    {"income", "درآمد"}, {"expense", "هزینه"}, {"transfer", "انتقال"}, {"receipt", "دریافت"}, {"payment", "پرداخت"}};
// Income and receipt share one direction text, and expense and payment share another. Transfer has
// its own.
constexpr Label kMoneyDirections[] = {
    {"income", "ورود"}, {"receipt", "ورود"}, {"expense", "خروج"}, {"payment", "خروج"}, {"transfer", "انتقال"}};

constexpr std::string_view kDeleted = "حذف شده";
constexpr std::string_view kWalkInCustomer = "مشتری گذری";

// Rounds toward negative infinity, whereas `/` truncates. For example, floor_div(-7, 2) starts
// from -7/2 = -3; the remainder -1 is nonzero and the signs differ, so the result is -4. A zero
// `b` is not handled.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The money value of a quantity in thousandths at a price per unit, rounded half up without forming the
// product, as invoice lines are computed.
std::int64_t multiply_thousandths(std::int64_t quantity, std::int64_t unit_price) {
    // `rest` always lands in [0, 1000), even for negative input. For example, 2500 splits into 2
    // and 500, and -2500 splits into -3 and 500.
    const std::int64_t whole = floor_div(quantity, 1000), rest = quantity - whole * 1000;
    // The price is split the same way, so `price_low` is in [0, 1000) and `rest * price_low` stays
    // below one million.
    const std::int64_t price_high = floor_div(unit_price, 1000), price_low = unit_price - price_high * 1000;
    // Take quantity 2500 (2.5 units) at price 1999. The parts are 2*1999 = 3998, then 500*1 = 500,
    // then floor_div(500*999 + 500, 1000) = 500. That totals 4998, which is 4997.5 rounded half
    // up.
    return whole * unit_price + rest * price_high + floor_div(rest * price_low + 500, 1000);
}

// The stock's value at the buying price; a stock below zero counts as none.
std::int64_t stock_value(std::int64_t stock, std::int64_t buy_price) {
    // Only the stock is clamped. A negative buy price still passes through unchanged.
    return multiply_thousandths(std::max<std::int64_t>(0, stock), buy_price);
}

// Any value that is not text gives an empty view, whatever its integer holds.
std::string_view text_of(const ColumnValue& field) { return field.kind == ColumnValue::Kind::text ? field.text : std::string_view(); }
bool flag(const ColumnValue& field) { return field.integer != 0; }

void date_time(RowXml& cells, const ColumnValue& at, JalaliText& dates) {
    // A null time still emits an empty cell, which keeps the following cells under their columns.
    // The `return` passes along the void result of empty().
    if (at.is_null()) return cells.empty();
    cells.text(dates.date_time(at.integer));
}

void number_or_empty(RowXml& cells, const ColumnValue& value) {
    if (value.is_null()) return cells.empty();
    cells.number(value.integer);
}

// Active rows get an empty mark and inactive rows get kDeleted. The column is therefore blank for
// records that still exist.
void deleted_mark(RowXml& cells, const ColumnValue& active) { cells.text(flag(active) ? std::string_view() : kDeleted); }

// The braces follow SheetColumn's member order: header, width, then format.
SheetColumn text_column(const char* header, int width) { return {header, width, CellFormat::text}; }
SheetColumn number_column(const char* header, int width) { return {header, width, CellFormat::number}; }

void invoice_row(RowXml& c, RowValues r, JalaliText& dates) {
    using namespace invoice_field;
    // The qualification is needed because inside its own initializer the plain name `kind` would
    // already mean this new local, not the enumerator.
    const std::string_view kind = text_of(r[invoice_field::kind]);
    const bool active = text_of(r[status]) == "active";
    c.text(label(kInvoiceKinds, kind));
    c.number(r[number].integer);
    date_time(c, r[at], dates);
    // A null party on a sale shows kWalkInCustomer, while on any other kind it stays blank. A
    // non-null party's text is used directly.
    c.text(r[party].is_null() ? (kind == "sale" ? kWalkInCustomer : std::string_view()) : r[party].text);
    c.number(r[items_amount].integer);
    c.number(r[discount_amount].integer);
    c.number(r[total_amount].integer);
    c.number(r[paid_amount].integer);
    // The outstanding amount counts only while the invoice is active. A total of 1000 with 400
    // paid shows 600, and a cancelled invoice shows 0.
    c.number(active ? r[total_amount].integer - r[paid_amount].integer : 0);
    c.text(label(kInvoiceStatuses, text_of(r[status])));
    date_time(c, r[cancelled_at], dates);
    c.text(text_of(r[note]));
}

void line_row(RowXml& c, RowValues r, JalaliText& dates) {
    using namespace line_field;
    c.text(label(kInvoiceKinds, text_of(r[kind])));
    c.number(r[number].integer);
    date_time(c, r[at], dates);
    c.text(text_of(r[party]));
    c.text(text_of(r[code]));
    c.text(text_of(r[title]));
    c.quantity(r[quantity].integer);
    c.text(text_of(r[unit]));
    c.number(r[unit_price].integer);
    c.number(r[total_amount].integer);
    c.number(r[unit_cost].integer);
    c.text(label(kInvoiceStatuses, text_of(r[status])));
}

void money_row(RowXml& c, RowValues r, JalaliText& dates) {
    using namespace money_field;
    date_time(c, r[at], dates);
    c.text(label(kMoneyKinds, text_of(r[kind])));
    // The same kind is looked up twice: once for the type column and once for the direction
    // column.
    c.text(label(kMoneyDirections, text_of(r[kind])));
    c.number(r[amount].integer);
    c.text(flag(r[paid]) ? "بله" : "خیر (یادآوری)");
    c.text(text_of(r[title]));
    c.text(text_of(r[category]));
    c.text(text_of(r[account]));
    c.text(text_of(r[to_account]));
    c.text(text_of(r[party]));
    // The reference is written only when both parts are present. For example, a sale numbered 42
    // gives the sale label, a space, and "42". Otherwise the cell is left empty.
    if (!r[invoice_kind].is_null() && !r[invoice_number].is_null()) {
        c.text(std::string(label(kInvoiceKinds, r[invoice_kind].text)) + " " + std::to_string(r[invoice_number].integer));
    } else {
        c.empty();
    }
    c.text(text_of(r[cheque_number]));
    c.text(text_of(r[note]));
}

void cheque_row(RowXml& c, RowValues r, JalaliText& dates) {
    using namespace cheque_field;
    c.text(label(kChequeKinds, text_of(r[kind])));
    c.text(text_of(r[number]));
    c.text(text_of(r[bank]));
    c.text(text_of(r[party]));
    c.text(text_of(r[category]));
    c.number(r[amount].integer);
    // The due date is written as a date alone, and it is not checked for null.
    c.text(dates.date(r[due_at].integer));
    c.text(label(kChequeStatuses, text_of(r[status])));
    // A pending cheque leaves the settlement cell empty even when `settled_at` holds a value.
    if (text_of(r[status]) == "pending") {
        c.empty();
    } else {
        date_time(c, r[settled_at], dates);
    }
    c.text(text_of(r[account]));
    c.text(text_of(r[note]));
}

// Positive, negative and zero each get their own label. SummaryTotals::add reads the same sign
// rule, counting a positive balance as owed to the shop.
std::string_view balance_direction(std::int64_t balance) {
    if (balance > 0) return "بدهکار";
    if (balance < 0) return "بستانکار";
    return "تسویه";
}

void party_row(RowXml& c, RowValues r, JalaliText&) {
    using namespace party_field;
    c.text(text_of(r[name]));
    c.text(label(kPartyKinds, text_of(r[kind])));
    c.text(text_of(r[phone]));
    c.text(text_of(r[address]));
    c.number(r[opening_balance].integer);
    c.number(r[balance].integer);
    c.text(balance_direction(r[balance].integer));
    c.text(text_of(r[note]));
    deleted_mark(c, r[active]);
}

void product_row(RowXml& c, RowValues r, JalaliText&) {
    using namespace product_field;
    const bool tracked = flag(r[track_stock]);
    c.text(text_of(r[code]));
    c.text(text_of(r[name]));
    c.text(text_of(r[unit]));
    c.number(r[sale_price].integer);
    c.number(r[buy_price].integer);
    c.text(tracked ? "بله" : "خیر");
    // An untracked product gets three empty cells in place of stock, warning level and value, so
    // that the cell marking deletion stays last.
    if (tracked) {
        c.quantity(r[stock].integer);
        c.quantity(r[low_stock].integer);
        c.number(stock_value(r[stock].integer, r[buy_price].integer));
    } else {
        c.empty();
        c.empty();
        c.empty();
    }
    deleted_mark(c, r[active]);
}

void account_row(RowXml& c, RowValues r, JalaliText&) {
    using namespace account_field;
    c.text(text_of(r[name]));
    c.text(label(kAccountKinds, text_of(r[kind])));
    c.number(r[opening_balance].integer);
    c.number(r[balance].integer);
    c.text(text_of(r[note]));
    deleted_mark(c, r[active]);
}

void stock_row(RowXml& c, RowValues r, JalaliText& dates) {
    using namespace stock_field;
    date_time(c, r[at], dates);
    c.text(text_of(r[code]));
    c.text(text_of(r[product]));
    c.text(label(kStockKinds, text_of(r[kind])));
    c.quantity(r[quantity].integer);
    c.text(text_of(r[unit]));
    // Movements with no invoice leave the number cell empty instead of writing a zero.
    number_or_empty(c, r[invoice_number]);
    c.text(text_of(r[note]));
}

}  // namespace

// This is called once per row of each list in kSummaryLists. Any other list falls to `default` and
// changes nothing.
void SummaryTotals::add(ExportList list, RowValues r) {
    switch (list) {
        case K::accounts:
            // Deleted accounts are left out of the balance total. The same holds below for deleted
            // parties and products.
            if (flag(r[account_field::active])) account_balances += r[account_field::balance].integer;
            break;
        case K::parties:
            if (!flag(r[party_field::active])) break;
            // Each party's balance goes to one side only. A balance of 250 adds 250 to
            // owed_to_shop, and a balance of -300 adds 300 to owed_by_shop.
            owed_to_shop += std::max<std::int64_t>(0, r[party_field::balance].integer);
            owed_by_shop += std::max<std::int64_t>(0, -r[party_field::balance].integer);
            break;
        case K::products:
            if (flag(r[product_field::active]) && flag(r[product_field::track_stock])) {
                // The qualification reaches the free function, which the member `stock_value`
                // hides inside this method.
                stock_value += kilomark::stock_value(r[product_field::stock].integer, r[product_field::buy_price].integer);
            }
            break;
        case K::invoices: {
            // Cancelled invoices are skipped. An active invoice whose kind is neither sale nor
            // purchase is skipped as well.
            if (text_of(r[invoice_field::status]) != "active") break;
            const std::string_view kind = text_of(r[invoice_field::kind]);
            if (kind == "sale") {
                ++sales;
                sales_amount += r[invoice_field::total_amount].integer;
            } else if (kind == "purchase") {
                ++purchases;
                purchases_amount += r[invoice_field::total_amount].integer;
            }
            break;
        }
        case K::money:
            // Every unpaid money row adds its amount here, whatever its kind.
            if (!flag(r[money_field::paid])) unpaid_expenses += r[money_field::amount].integer;
            break;
        case K::cheques: {
            // Only pending cheques count. Cleared and bounced ones are left out of both totals.
            if (text_of(r[cheque_field::status]) != "pending") break;
            const std::string_view kind = text_of(r[cheque_field::kind]);
            if (kind == "received") received_cheques_pending += r[cheque_field::amount].integer;
            if (kind == "issued") issued_cheques_pending += r[cheque_field::amount].integer;
            break;
        }
        default:
            break;
    }
}

// The vector's order is the workbook's sheet order. Each column list must line up cell for cell
// with the writer paired with it.
std::vector<SheetLayout> workbook_sheets(const std::string& currency_label) {
    // Money headers carry the currency in parentheses, for example a title followed by " (ریال)",
    // and all share width 17.
    const auto money = [&](const char* title) {
        return SheetColumn{std::string(title) + " (" + currency_label + ")", 17, CellFormat::money};
    };
    std::vector<SheetLayout> sheets;
    // Counts share the money style of the column; the three texts stay text.
    sheets.push_back({"خلاصه", {text_column("عنوان", 34), {"مقدار", 24, CellFormat::money}}, std::nullopt, nullptr});
    sheets.push_back({"فاکتورها",
                      {text_column("نوع", 12), number_column("شماره", 8), text_column("تاریخ", 17), text_column("طرفحساب", 24),
                       money("جمع اقلام"), money("تخفیف"), money("مبلغ نهایی"), money("پرداخت همان روز"),
                       money("نسیه"), text_column("وضعیت", 9), text_column("تاریخ ابطال", 17), text_column("توضیحات", 30)},
                      K::invoices, invoice_row});
    sheets.push_back({"اقلام فاکتورها",
                      {text_column("نوع فاکتور", 12), number_column("شماره فاکتور", 10), text_column("تاریخ", 17), text_column("طرفحساب", 22),
                       text_column("کد کالا", 10), text_column("شرح", 30), number_column("مقدار", 9), text_column("واحد", 8),
                       money("قیمت واحد"), money("مبلغ"), money("قیمت تمامشده واحد"), text_column("وضعیت فاکتور", 10)},
                      K::invoice_lines, line_row});
    sheets.push_back({"دخل و خرج",
                      {text_column("تاریخ", 17), text_column("نوع", 9), text_column("جهت", 8), money("مبلغ"), text_column("پرداختشده", 10),
                       text_column("شرح", 28), text_column("دسته", 16), text_column("حساب", 14), text_column("به حساب", 14),
                       text_column("طرفحساب", 22), text_column("فاکتور", 16), text_column("چک", 12), text_column("توضیحات", 26)},
                      K::money, money_row});
    sheets.push_back({"چکها",
                      {text_column("نوع", 9), text_column("شماره", 12), text_column("بانک", 12), text_column("طرفحساب", 22),
                       text_column("دسته (بدون طرفحساب)", 18), money("مبلغ"), text_column("سررسید", 11), text_column("وضعیت", 10),
                       text_column("تاریخ وصول یا برگشت", 17), text_column("حساب", 14), text_column("توضیحات", 26)},
                      K::cheques, cheque_row});
    sheets.push_back({"طرفحسابها",
                      {text_column("نام", 24), text_column("نوع", 12), text_column("تلفن", 14), text_column("نشانی", 30), money("مانده اولیه"),
                       money("مانده"), text_column("وضعیت حساب", 11), text_column("توضیحات", 24), text_column("حذف شده", 9)},
                      K::parties, party_row});
    sheets.push_back({"کالاها",
                      {text_column("کد", 10), text_column("نام", 30), text_column("واحد", 8), money("قیمت فروش"), money("قیمت خرید"),
                       text_column("شمارش موجودی", 12), number_column("موجودی", 10), number_column("حد هشدار", 10),
                       money("ارزش موجودی"), text_column("حذف شده", 9)},
                      K::products, product_row});
    sheets.push_back({"حسابها",
                      {text_column("نام", 20), text_column("نوع", 9), money("موجودی اولیه"), money("موجودی"), text_column("توضیحات", 26),
                       text_column("حذف شده", 9)},
                      K::accounts, account_row});
    sheets.push_back({"گردش کالا",
                      {text_column("تاریخ", 17), text_column("کد کالا", 10), text_column("کالا", 30), text_column("نوع", 8),
                       number_column("مقدار (+ ورود، − خروج)", 18), text_column("واحد", 8), number_column("شماره فاکتور", 11),
                       text_column("توضیحات", 24)},
                      K::stock, stock_row});
    return sheets;
}

void write_summary_rows(std::string& out, const SheetLayout& sheet, const SummaryTotals& t,
                        const ExportContext& context, JalaliText& dates) {
    // Numbering starts at 2 because row 1 holds the header.
    std::int64_t r = 2;
    // An argument of type std::int64_t becomes a number cell, and any other type becomes text.
    // Each call ends its row and moves `r` on by one.
    const auto row = [&](std::string_view title, auto value) {
        RowXml cells(out, sheet.columns, r++);
        cells.text(title);
        if constexpr (std::is_same_v<decltype(value), std::int64_t>) {
            cells.number(value);
        } else {
            cells.text(value);
        }
        cells.end();
    };
    // There are fourteen calls, which must match kSummaryRows because the outline sizes the
    // summary sheet from that constant.
    row("نام فروشگاه", std::string_view(context.business_name));
    // The temporary string returned by date_time lives until the end of this full expression,
    // which covers the whole row call.
    row("تاریخ خروجی", std::string_view(dates.date_time(context.now)));
    row("واحد پول", std::string_view(context.currency_label));
    row("موجودی همه حسابها", t.account_balances);
    row("طلب از طرفحسابها", t.owed_to_shop);
    row("بدهی به طرفحسابها", t.owed_by_shop);
    row("ارزش موجودی کالا (به قیمت خرید)", t.stock_value);
    row("تعداد فاکتورهای فروش (معتبر)", t.sales);
    row("جمع فروش", t.sales_amount);
    row("تعداد فاکتورهای خرید (معتبر)", t.purchases);
    row("جمع خرید", t.purchases_amount);
    // Both cheque figures hold pending amounts only, as SummaryTotals::add adds them up.
    row("چکهای دریافتی در جریان", t.received_cheques_pending);
    row("چکهای پرداختی در جریان", t.issued_cheques_pending);
    row("هزینههای پرداختنشده", t.unpaid_expenses);
}

}  // namespace kilomark
