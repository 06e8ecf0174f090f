/*
 * Checks a sale or purchase invoice as a whole, then writes it inside one write transaction.
 * write_invoice first rejects a bad kind, a future date or an empty item list. check_invoice then
 * turns the input into a CheckedInvoice, holding the prepared lines, per-product sale totals, the
 * items amount, the total and the trimmed note. insert_invoice stores the header, the lines and
 * the stock movements. A purchase then updates buy prices, insert_payments adds one transaction
 * row per payment, and the commit comes last.
 */
#include "commands/sales/invoice_write.h"

#include <map>
#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/books/transaction_record.h"
#include "commands/sales/buy_prices.h"
#include "commands/sales/invoice_amounts.h"
#include "commands/sales/sales_commands.h"
#include "ledger/input_checks.h"
#include "ledger/ledger_sums.h"
#include "ledger/text_limits.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

// This text reports every database failure during the save.
constexpr const char* kInvoiceDbError = "ثبت فاکتور ناموفق بود";

// Only active products are found, so a deactivated product reads as missing.
constexpr const char* kReadInvoiceProduct =
    "SELECT name, unit, buy_price, track_stock, code, service_name FROM products WHERE id=?1 AND active=1";
// Numbering is kept per kind, and the first invoice of a kind gets 1. Example: if sales hold
// numbers 1 to 7, the next sale gets 8, whatever purchases hold.
constexpr const char* kNextInvoiceNumber = "SELECT COALESCE(MAX(number), 0) + 1 FROM invoices WHERE kind=?1";
constexpr const char* kInsertInvoice =
    "INSERT INTO invoices(kind, number, party_id, at, items_amount, discount_amount, total_amount, note,"
    " created_at, vehicle_id, odometer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// A sale for a vehicle removes that vehicle's open draft.
constexpr const char* kDeleteVehicleDraft = "DELETE FROM invoice_drafts WHERE vehicle_id=?1";
constexpr const char* kInsertItem =
    "INSERT INTO invoice_items(invoice_id, product_id, title, unit, quantity, unit_price, unit_cost, total_amount,"
    " code, next_odometer, service_name, deduction) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
constexpr const char* kInsertMovement =
    "INSERT INTO stock_movements(product_id, quantity, kind, invoice_id, at) VALUES (?1, ?2, ?3, ?4, ?5)";

// A line after its checks, kept in input order until the writes.
struct PreparedLine {
    // Empty on a hand-typed line, which also leaves track_stock false and unit_cost 0.
    std::optional<std::int64_t> product_id;
    // Code, title, unit and service name are copied from the product at save time, so later edits
    // to the product do not change this line.
    std::string code, title, unit, service_name;
    // On a sale, unit_cost is the product's buy price. On a purchase, apply_purchase_costs
    // replaces it.
    std::int64_t quantity = 0, unit_price = 0, unit_cost = 0, total_amount = 0;
    std::optional<std::int64_t> next_odometer;
    std::int64_t deduction = 0;
    bool track_stock = false;
};

// On a sale: per counted product, its name and the sum of its lines' quantities.
struct SaleQuantity {
    std::string name;
    std::int64_t quantity = 0;
};

// What the checks leave for the writes.
struct CheckedInvoice {
    bool is_sale = false;
    std::vector<PreparedLine> lines;
    // Because the map is ordered, check_stock visits products by ascending id and reports the
    // first one that is short.
    std::map<std::int64_t, SaleQuantity> sale_quantities;  // by ascending product id
    std::int64_t items_amount = 0;
    std::int64_t total = 0;
    std::string note;
};

template <typename Work>
auto as_invoice_error(Work&& work) {
    return with_db_error(kInvoiceDbError, std::forward<Work>(work));
}

// The party must be an active row, and a vehicle is allowed only on a sale. A current odometer
// needs a vehicle and is bounded by max_kilometres.
void check_header(Connection& conn, const InvoiceInput& input, bool is_sale) {
    if (input.party_id) require_active_row(conn, "parties", *input.party_id, "طرفحساب پیدا نشد");
    if (input.vehicle_id) {
        if (!is_sale) throw CommandError("خودرو فقط روی فاکتور فروش ثبت میشود");
        require_active_row(conn, "vehicles", *input.vehicle_id, "خودرو پیدا نشد");
    }
    if (input.odometer) {
        if (!input.vehicle_id) throw CommandError("برای ثبت کیلومتر، خودرو را انتخاب کنید");
        check_odometer(*input.odometer, "کیلومتر فعلی", max_kilometres);
    }
}

// Example: with a current odometer of 52000, a next odometer of 52000 is refused. A next odometer
// of 57000 passes if it is within max_next_kilometre.
void check_next_odometer(const InvoiceInput& input, std::int64_t next, const std::string& label) {
    check_odometer(next, "کیلومتر بعدی «" + label + "»", max_next_kilometre);
    if (!input.vehicle_id) throw CommandError("برای کیلومتر بعدی، خودرو را انتخاب کنید");
    if (!input.odometer) throw CommandError("برای کیلومتر بعدی، کیلومتر فعلی خودرو را وارد کنید");
    if (next <= *input.odometer) throw CommandError("کیلومتر بعدی «" + label + "» باید بیشتر از کیلومتر فعلی باشد");
}

// Checks one item and copies its product, or its typed title, into a PreparedLine. It also adds
// into the shared CheckedInvoice: the per-product sale quantity and the running items amount.
PreparedLine prepare_line(Connection& conn, const InvoiceInput& input, const InvoiceItemInput& item,
                          CheckedInvoice& invoice) {
    check_positive_amount(item.quantity, "تعداد");
    check_nonnegative_amount(item.unit_price, "قیمت");
    PreparedLine line;
    line.product_id = item.product_id;
    line.quantity = item.quantity;
    line.unit_price = item.unit_price;
    line.next_odometer = item.next_odometer;
    if (item.product_id) {
        const auto product = as_invoice_error([&] { return read_invoice_product(conn, *item.product_id); });
        if (!product) throw CommandError("کالا پیدا نشد");
        line.title = product->name;
        line.unit = product->unit;
        line.code = product->code;
        line.service_name = product->service_name;
        line.track_stock = product->track_stock;
        line.unit_cost = product->buy_price;
    } else {
        line.title = require_item_title(item.title);
    }
    // Only counted products on a sale are summed, and an entry keeps the title of its first line.
    // Example: two lines of product 9 at 1500 and 2500 give 4000, which is checked against stock
    // once.
    if (invoice.is_sale && line.track_stock) {
        auto& entry = invoice.sale_quantities.try_emplace(*line.product_id, SaleQuantity{line.title, 0}).first->second;
        if (__builtin_add_overflow(entry.quantity, line.quantity, &entry.quantity)) {
            throw CommandError("تعداد بیش از اندازه بزرگ است");
        }
    }
    if (item.next_odometer) check_next_odometer(input, *item.next_odometer, line.title);
    const std::int64_t amount = line_amount(item.quantity, item.unit_price);
    line.deduction = check_nonnegative_amount(item.deduction, "کسر");
    // Example: a line amount of 300 with a deduction of 50 leaves a total of 250. A deduction of
    // 301 is refused.
    if (line.deduction > amount) throw CommandError("کسر «" + line.title + "» بیشتر از مبلغ همان قلم است");
    line.total_amount = amount - line.deduction;
    // The running sum is added without wrapping and is checked again after every line.
    invoice.items_amount = saturating_add(invoice.items_amount, line.total_amount);
    check_nonnegative_amount(invoice.items_amount, "جمع فاکتور");
    return line;
}

// Needs the final total, so it runs only after the discount is taken off. Each line's unit cost is
// then recomputed from its own figures together with the invoice's.
void apply_purchase_costs(const InvoiceInput& input, CheckedInvoice& invoice) {
    const PurchaseInvoiceFigures figures{invoice.items_amount, input.discount_amount, invoice.total};
    for (auto& line : invoice.lines) {
        line.unit_cost = purchase_unit_cost({line.quantity, line.unit_price, line.deduction, line.total_amount}, figures);
    }
}

// Each payment must be positive and go to an active account. The payments may not exceed the
// total. Any unpaid remainder needs a party. Example: with a total of 1000, paying 400 without a
// party is refused, while paying 1000 without one passes.
void check_payments(Connection& conn, const InvoiceInput& input, const CheckedInvoice& invoice) {
    std::int64_t paid = 0;
    for (const auto& payment : input.payments) {
        check_positive_amount(payment.amount, "مبلغ پرداخت");
        require_active_row(conn, "accounts", payment.account_id, "حساب پیدا نشد");
        paid = saturating_add(paid, payment.amount);
    }
    if (paid > invoice.total) throw CommandError("مبلغ پرداختی بیشتر از مبلغ فاکتور است");
    if (paid < invoice.total && !input.party_id) {
        throw CommandError(invoice.is_sale ? "برای فروش نسیه، مشتری را انتخاب کنید"
                                           : "برای خرید نسیه، تأمینکننده را انتخاب کنید");
    }
}

// Compares each product's summed sale quantity with its current stock, which is read inside the
// same transaction as the later writes.
void check_stock(Connection& conn, const CheckedInvoice& invoice) {
    for (const auto& [product_id, wanted] : invoice.sale_quantities) {
        const std::int64_t stock = product_stock(conn, product_id);
        if (wanted.quantity > stock) {
            throw CommandError("موجودی «" + wanted.name + "» کافی نیست (موجودی: " + format_thousandths(stock) + ")");
        }
    }
}

// The order of checks matters. Lines must be prepared before the discount can be weighed against
// the items amount. The total must exist before purchase costs and payments. Stock is checked
// last, and only on a sale.
CheckedInvoice check_invoice(Connection& conn, const InvoiceInput& input) {
    CheckedInvoice invoice;
    invoice.is_sale = input.kind == "sale";
    check_header(conn, input, invoice.is_sale);
    invoice.note = trimmed_within(input.note, text_limit::invoice_note);
    invoice.lines.reserve(input.items.size());
    for (const auto& item : input.items) invoice.lines.push_back(prepare_line(conn, input, item, invoice));
    check_nonnegative_amount(input.discount_amount, "تخفیف");
    if (input.discount_amount > invoice.items_amount) throw CommandError("تخفیف بیشتر از جمع فاکتور است");
    invoice.total = invoice.items_amount - input.discount_amount;
    if (!invoice.is_sale) apply_purchase_costs(input, invoice);
    check_payments(conn, input, invoice);
    if (invoice.is_sale) check_stock(conn, invoice);
    return invoice;
}

// The number is read and the rows inserted within the caller's transaction. The two statements are
// prepared once and reset for each line.
std::int64_t insert_invoice(Connection& conn, const InvoiceInput& input, const CheckedInvoice& invoice,
                            std::int64_t now) {
    return as_invoice_error([&] {
        const std::int64_t number = next_invoice_number(conn, input.kind);
        conn.run(kInsertInvoice, input.kind, number, input.party_id, input.at, invoice.items_amount,
                 input.discount_amount, invoice.total, invoice.note, now, input.vehicle_id, input.odometer);
        const std::int64_t invoice_id = conn.last_insert_rowid();
        if (input.vehicle_id) conn.run(kDeleteVehicleDraft, *input.vehicle_id);

        auto insert_item = conn.prepare(kInsertItem);
        auto insert_movement = conn.prepare(kInsertMovement);
        for (const auto& line : invoice.lines) {
            insert_item.reset();
            insert_item.bind_all(invoice_id, line.product_id, line.title, line.unit, line.quantity, line.unit_price,
                                 line.unit_cost, line.total_amount, line.code, line.next_odometer, line.service_name,
                                 line.deduction);
            insert_item.step();
            // Hand lines and uncounted products get no stock movement.
            if (!line.product_id || !line.track_stock) continue;
            insert_movement.reset();
            // A sale moves stock out with a negative quantity and a purchase moves it in. Each
            // movement carries the invoice's kind and date.
            insert_movement.bind_all(*line.product_id, invoice.is_sale ? -line.quantity : line.quantity, input.kind,
                                     invoice_id, input.at);
            insert_movement.step();
        }
        return invoice_id;
    });
}

// A purchase that is now the latest of a product gives it its buy price.
void update_purchase_buy_prices(Connection& conn, const CheckedInvoice& invoice, std::int64_t invoice_id) {
    // Runs after the lines are inserted. A product's buy price changes only when this invoice is
    // now its latest purchase, so a back-dated purchase leaves the price as it was.
    std::vector<std::optional<std::int64_t>> line_products;
    line_products.reserve(invoice.lines.size());
    for (const auto& line : invoice.lines) line_products.push_back(line.product_id);
    for (const std::int64_t product_id : collect_line_products(line_products)) {
        const auto latest = last_purchase_cost(conn, product_id);
        if (latest && latest->invoice_id == invoice_id) update_buy_price(conn, product_id, latest->unit_cost);
    }
}

// One transaction row per payment, of kind receipt on a sale and payment on a purchase. Each row
// is dated at the invoice's date and linked to the new invoice.
void insert_payments(Connection& conn, const InvoiceInput& input, bool is_sale, std::int64_t invoice_id,
                     std::int64_t now) {
    as_invoice_error([&] {
        books::Transaction row;
        row.kind = is_sale ? "receipt" : "payment";
        row.at = input.at;
        row.party_id = input.party_id;
        for (const auto& payment : input.payments) {
            row.amount = payment.amount;
            row.account_id = payment.account_id;
            books::insert_transaction(conn, row, {.invoice_id = invoice_id, .cheque_id = std::nullopt}, now);
        }
    });
}

}  // namespace

std::optional<InvoiceProduct> read_invoice_product(Connection& conn, std::int64_t product_id) {
    auto stmt = conn.prepare(kReadInvoiceProduct);
    stmt.bind(1, product_id);
    if (!stmt.step()) return std::nullopt;
    // The values are read by position, so their order must follow the column order in
    // kReadInvoiceProduct.
    return InvoiceProduct{text_column(stmt, 0), text_column(stmt, 1), integer_column(stmt, 2), boolean_column(stmt, 3), text_column(stmt, 4), text_column(stmt, 5)};
}

std::int64_t next_invoice_number(Connection& conn, std::string_view kind) {
    auto stmt = conn.prepare(kNextInvoiceNumber);
    stmt.bind(1, kind);
    // An aggregate query always yields one row, even when no invoice of that kind exists.
    stmt.step_row();
    return integer_column(stmt, 0);
}

std::int64_t write_invoice(Connection& conn, const InvoiceInput& input, std::int64_t now) {
    if (input.kind != "sale" && input.kind != "purchase") throw CommandError("نوع فاکتور نامعتبر است");
    // The cheap checks run before the transaction opens, so a plainly bad input never takes the
    // write lock.
    check_not_future(input.at, now);
    if (input.items.empty()) throw CommandError("دستکم یک قلم به فاکتور اضافه کنید");

    // The checks run inside the transaction, so the stock, the accounts and the next number they
    // see are the ones the writes use.
    WriteTransaction transaction(conn, kInvoiceDbError);
    const CheckedInvoice invoice = check_invoice(conn, input);
    const std::int64_t invoice_id = insert_invoice(conn, input, invoice, now);
    if (!invoice.is_sale) update_purchase_buy_prices(conn, invoice, invoice_id);
    insert_payments(conn, input, invoice.is_sale, invoice_id, now);
    transaction.commit();
    return invoice_id;
}

// The input is parsed before the database is opened, and the reply is the new invoice id.
Reply save_invoice(const Args& args, App& app) {
    const InvoiceInput input = args.record("input", read_invoice_input);
    Connection conn = open_active_connection(app.database());
    return Reply::of(json(write_invoice(conn, input, now_unix_seconds())));
}

}  // namespace kilomark
