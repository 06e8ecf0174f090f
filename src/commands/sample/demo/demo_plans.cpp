/*
 * Builds sale and purchase invoices from two random streams and a stock reader, without writing
 * anything. plan_demo_sale draws from shop.main for products, quantities, labour and payment, and
 * from shop.visit for vehicles. Every draw advances its stream, so the number and order of calls
 * decide every later sale. Purchases need no draws: opening orders bring each product to its
 * target, and restocks top up products under 60 % of it.
 */
#include "commands/sample/demo/demo_plans.h"

#include <algorithm>

#include "commands/sales/invoice_amounts.h"

namespace kilomark {

namespace {

// The size of the product table, so a draw below it is a zero-based row index.
constexpr std::uint32_t kProductRows = 19;

// Bookkeeping of a sale under construction.
struct SaleDraft {
    InvoiceInput invoice;
    // Zero-based rows in the order their lines were added, so entry k matches invoice.items[k]
    // until the labour lines follow.
    std::vector<int> taken_rows;
    std::vector<ServiceKind> service_kinds;
    std::int64_t total = 0;

    bool taken(int row) const { return std::find(taken_rows.begin(), taken_rows.end(), row) != taken_rows.end(); }
    void add_service_kind(ServiceKind kind) {
        // none adds nothing and a repeated kind is kept once, so each kind brings at most one
        // labour line.
        if (kind == ServiceKind::none) return;
        if (std::find(service_kinds.begin(), service_kinds.end(), kind) == service_kinds.end()) service_kinds.push_back(kind);
    }
};

void try_product_line(DemoShop& shop, SaleDraft& draft, int day, int sale, const StockOf& stock) {
    const int p = static_cast<int>(shop.main.below(kProductRows));
    const DemoProduct& product = shop.product_row(p + 1);
    const DemoProductRow& row = *product.row;
    const std::int64_t quantity = demo_sale_quantity(shop.main.next(), row.by_litre);
    // Both draws are made before the check, so a refused line still advances the stream by two
    // steps.
    if (draft.taken(p) || quantity > stock(product.id)) return;
    draft.taken_rows.push_back(p);
    const std::int64_t deduction = demo_line_deduction(row, quantity, p, day, sale);
    add_demo_line(draft.invoice, product.id, quantity, row.sale_price, deduction);
    draft.total += line_amount(quantity, row.sale_price) - deduction;
    draft.add_service_kind(row.service_kind);
}

void add_labour_lines(DemoShop& shop, SaleDraft& draft) {
    for (const ServiceKind kind : draft.service_kinds) {
        // One draw per kind; a value divisible by 3 leaves that labour line out.
        if (shop.main.next() % 3 == 0) continue;
        const DemoLabour& labour = shop.labour_for(kind);
        add_demo_line(draft.invoice, labour.id, 1000, labour.row->price);
        draft.total += labour.row->price;
    }
}

void set_vehicle(InvoiceInput& sale, const DemoVehicle& vehicle, int day) {
    sale.party_id = vehicle.owner_id;
    sale.vehicle_id = vehicle.id;
    sale.odometer = DemoShop::odometer_on(*vehicle.row, day);
}

// A credit sale: a customer, maybe half of it paid by card, and one of that customer's vehicles.
void make_credit_sale(DemoShop& shop, InvoiceInput& sale, std::int64_t total, int day) {
    const int customer = static_cast<int>(shop.main.below(5)) + 1;
    // On an odd draw, half the total, rounded down to 100,000, goes on the card: a total of
    // 1,250,000 gives 600,000.
    if (shop.main.next() % 2 == 1) add_demo_payment(sale, shop.card_id, total / 200'000 * 100'000);
    sale.party_id = shop.customer(customer);
    std::vector<const DemoVehicle*> owned;
    for (const DemoVehicle& vehicle : shop.vehicles) {
        if (vehicle.row->owner == customer) owned.push_back(&vehicle);
    }
    // A customer with no vehicle makes no visit draw.
    if (owned.empty()) return;
    const DemoVehicle& vehicle = *owned[shop.visit.next() % owned.size()];
    sale.vehicle_id = vehicle.id;
    sale.odometer = DemoShop::odometer_on(*vehicle.row, day);
}

// One in four paid sales is a walk-in; the others come with a vehicle picked by how much it drives.
void pick_paid_visit(DemoShop& shop, InvoiceInput& sale, int day) {
    if (shop.visit.next() % 4 == 0) return;
    // The weighted pick returns a zero-based index, hence the +1 for vehicle_row.
    const std::size_t index = demo_weighted_vehicle(shop.visit.below(kDemoVehicleWeight));
    set_vehicle(sale, shop.vehicle_row(static_cast<int>(index) + 1), day);
}

// The product lines come first, in the order their rows were taken.
void set_next_odometers(const DemoShop& shop, SaleDraft& draft) {
    if (!draft.invoice.odometer) return;
    for (std::size_t k = 0; k < draft.taken_rows.size(); ++k) {
        const DemoProductRow& row = *shop.product_row(draft.taken_rows[k] + 1).row;
        // The next service is due at this visit's reading plus the interval; products with no
        // interval get no next odometer.
        if (row.service_interval_km > 0) draft.invoice.items[k].next_odometer = *draft.invoice.odometer + row.service_interval_km;
    }
}

}  // namespace

std::int64_t demo_sale_quantity(std::uint32_t v, bool by_litre) {
    // v = 27 gives 27 mod 13 = 1, so the quantity is 2000 + 500 = 2500 thousandths.
    if (by_litre) return static_cast<std::int64_t>(v % 13) * 500 + 2000;
    return v % 6 == 0 ? 2000 : 1000;
}

std::int64_t demo_line_deduction(const DemoProductRow& row, std::int64_t quantity, int row_index, int day, int sale) {
    if (quantity != 1000 || row.package_size <= 0 || (row_index + day + sale) % 3 != 0) return 0;
    // A price of 1,234,567 on a 4000 can gives 617,283,500 / 4000 = 154,320, which rounds down to
    // 154,000.
    return row.sale_price * 500 / row.package_size / 1000 * 1000;
}

void demo_pay_sale(InvoiceInput& sale, std::uint32_t u, std::int64_t total, std::int64_t cash_id, std::int64_t card_id) {
    // u from 0 to 2 pays all in cash, 3 to 7 all by card, and anything higher splits: a total of
    // 950,000 gives 400,000 in cash and 550,000 by card.
    if (u <= 2) {
        add_demo_payment(sale, cash_id, total);
    } else if (u <= 7) {
        add_demo_payment(sale, card_id, total);
    } else {
        const std::int64_t cash = total / 200'000 * 100'000;
        add_demo_payment(sale, cash_id, cash);
        add_demo_payment(sale, card_id, total - cash);
    }
}

std::size_t demo_weighted_vehicle(std::uint32_t r) {
    std::int64_t left = r;
    for (std::size_t i = 0; i < std::size(kDemoVehicles); ++i) {
        // Weights are subtracted until the remainder goes negative. With weights 100 and 50, r =
        // 120 leaves 20 and then −30, so index 1 is picked.
        left -= kDemoVehicles[i].km_per_day;
        if (left < 0) return i;
    }
    std::abort();  // r is always below the sum of the weights
}

std::optional<InvoiceInput> plan_demo_sale(DemoShop& shop, int day, int sale, int count, const StockOf& stock) {
    SaleDraft draft;
    // Between one and three product attempts are made.
    const std::uint32_t attempts = shop.main.below(3) + 1;
    for (std::uint32_t a = 0; a < attempts; ++a) try_product_line(shop, draft, day, sale, stock);
    if (draft.invoice.items.empty()) return std::nullopt;
    add_labour_lines(shop, draft);

    InvoiceInput& invoice = draft.invoice;
    invoice.kind = "sale";
    // Sales are spaced 1500 seconds apart before the day's base time: with count 6, sale 2 falls 4
    // × 1500 = 6000 seconds earlier.
    invoice.at = demo_base_time(shop.now, day) - static_cast<std::int64_t>(count - sale) * 1500;
    shop.main.next();  // a step whose value is not used
    const std::uint32_t u = shop.main.below(10);
    // A draw of 9, one value in ten, makes a credit sale; the others are paid at once.
    if (u == 9) {
        make_credit_sale(shop, invoice, draft.total, day);
    } else {
        demo_pay_sale(invoice, u, draft.total, shop.cash_id, shop.card_id);
        pick_paid_visit(shop, invoice, day);
    }
    // Runs last, once the vehicle and its odometer are set.
    set_next_odometers(shop, draft);
    return std::move(draft.invoice);
}

std::optional<InvoiceInput> plan_demo_purchase(const DemoShop& shop, std::int64_t supplier_id, std::int64_t account_id,
                                              std::int64_t at, const DemoPurchaseItems& items, std::int64_t percent) {
    if (items.empty()) return std::nullopt;
    InvoiceInput purchase;
    purchase.kind = "purchase";
    purchase.party_id = supplier_id;
    purchase.at = at;
    std::int64_t total = 0;
    for (const auto& [row_index, units] : items) {
        const DemoProduct& product = shop.product_row(row_index + 1);
        add_demo_line(purchase, product.id, units * 1000, product.row->buy_price);
        // The line quantity is units × 1000 thousandths, while the total multiplies the buy price
        // by whole units.
        total += product.row->buy_price * units;
    }
    // percent is a whole percent: 30 % of 2,550,000 gives 76,500,000 / 10,000,000 = 7, so 700,000
    // is paid.
    add_demo_payment(purchase, account_id, percent * total / 10'000'000 * 100'000);
    return purchase;
}

DemoPurchaseItems demo_opening_items(int supplier) {
    DemoPurchaseItems items;
    for (int i = 0; i < static_cast<int>(std::size(kDemoProducts)); ++i) {
        if (kDemoProducts[i].supplier == supplier) items.emplace_back(i, kDemoProducts[i].target);
    }
    return items;
}

DemoPurchaseItems demo_restock_items(const DemoShop& shop, int supplier, const StockOf& stock) {
    DemoPurchaseItems items;
    for (int i = 0; i < static_cast<int>(shop.products.size()); ++i) {
        const DemoProduct& product = shop.products[static_cast<std::size_t>(i)];
        if (product.row->supplier != supplier) continue;
        const std::int64_t on_hand = stock(product.id);
        // target × 600 is 60 % of the target in thousandths. With a target of 10 the threshold is
        // 6000; 4500 on hand orders 10 − 4 = 6 units, because the part unit is dropped. Index i is
        // also the table row, since products were written in table order.
        if (on_hand < product.row->target * 600) items.emplace_back(i, product.row->target - on_hand / 1000);
    }
    return items;
}

}  // namespace kilomark
