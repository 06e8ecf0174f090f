/*
 * Writes the sample shop's fixed master data through the books, sales and workshop stores, and
 * keeps each returned id in the DemoShop so later steps can name records by their table number.
 * write_demo_master_records dates every record at one moment, kDemoMasterAge before now. It runs
 * the steps in the order the lookups need: vehicles read owner ids from customer_ids, which stay
 * zero until the customers are written. Products and labour items are pushed in table order, and
 * product_row and labour_for index by that order.
 */
#include "commands/sample/demo/demo_master.h"

#include "base/command_error.h"
#include "commands/books/accounts.h"
#include "commands/books/categories.h"
#include "commands/books/parties.h"
#include "commands/sales/product_write.h"
#include "commands/workshop/vehicle_write.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// Only active categories of the same kind and name match, so an inactive category of that name is
// passed over and a new one is written.
constexpr const char* kFindCategory = "SELECT id FROM categories WHERE active=1 AND kind=?1 AND name=?2";

// The first account of the kind (cash before bank, then by id) keeps its name and note and takes the
// opening balance; without one, a new account is written.
std::int64_t ensure_demo_account(Connection& conn, const std::vector<books::Account>& accounts, const char* kind,
                                 const char* name, std::int64_t opening_balance, std::int64_t at) {
    books::Account account;
    account.name = name;
    for (const books::Account& existing : accounts) {
        if (existing.kind != kind) continue;
        account.id = existing.id;
        account.name = existing.name;
        account.note = existing.note;
        break;
    }
    // Kind and opening balance are set after the search, so they apply to a matched account and to
    // a new one alike.
    account.kind = kind;
    account.opening_balance = opening_balance;
    return books::write_account(conn, account, at);
}

std::int64_t find_or_create_category(Connection& conn, const DemoCategoryRow& row) {
    const auto found = with_db_error("could not read the categories", [&] {
        auto stmt = conn.prepare(kFindCategory);
        stmt.bind_all(row.kind, row.name);
        // With several matches, only the first row the query yields is used.
        return stmt.step() ? std::optional<std::int64_t>(integer_column(stmt, 0)) : std::nullopt;
    });
    // A category the book already holds is reused rather than written again.
    if (found) return *found;
    books::Category category;
    category.name = row.name;
    category.kind = row.kind;
    return books::write_category(conn, category);
}

std::int64_t write_demo_party(Connection& conn, const DemoPartyRow& row, const char* kind, std::int64_t at) {
    books::Party party;
    party.name = row.name;
    party.phone = row.phone;
    party.kind = kind;
    party.opening_balance = row.opening_balance;
    return books::write_party(conn, party, at);
}

void write_accounts(Connection& conn, DemoShop& shop, std::int64_t at) {
    // The accounts are read once, before anything is written, so the card reader written below,
    // also of kind bank, is never taken for the bank account.
    const std::vector<books::Account> before = books::query_accounts(conn);
    shop.cash_id = ensure_demo_account(conn, before, "cash", "صندوق", 5'000'000, at);
    shop.bank_id = ensure_demo_account(conn, before, "bank", "حساب بانکی", 700'000'000, at);
    books::Account card_reader;
    card_reader.name = "کارتخوان";
    card_reader.kind = "bank";
    // The card reader is always written as a new account, and no opening balance is set for it
    // here.
    shop.card_id = books::write_account(conn, card_reader, at);
}

void write_vehicles(Connection& conn, DemoShop& shop, std::int64_t at) {
    for (const DemoVehicleRow& row : kDemoVehicles) {
        Vehicle vehicle;
        vehicle.plate = row.plate;
        vehicle.model = row.model;
        // The model year is derived from the starting odometer. Owner 0 leaves party_id empty, and
        // any other owner number is looked up among the customers written before.
        vehicle.year = demo_model_year(row.start_odometer);
        vehicle.color = row.color;
        if (row.owner) vehicle.party_id = shop.customer(row.owner);
        shop.vehicles.push_back({vehicle.party_id, write_vehicle(conn, vehicle, at), &row});
    }
}

void write_products(Connection& conn, DemoShop& shop, std::int64_t at) {
    for (std::size_t i = 0; i < std::size(kDemoProducts); ++i) {
        const DemoProductRow& row = kDemoProducts[i];
        Product product;
        product.name = row.name;
        product.unit = row.unit;
        product.sale_price = row.sale_price;
        product.buy_price = row.buy_price;
        product.track_stock = true;
        // The table gives low_stock in whole units and the store counts thousandths, so 3 units
        // becomes 3000.
        product.low_stock = row.low_stock * 1000;
        product.service_interval_km = row.service_interval_km;
        if (i < kDemoOilServiceRows) product.service_name = kDemoOilServiceName;
        shop.products.push_back({write_product(conn, product, at), &row});
    }
    // Labour items are written after all products and in table order, at their table price, and
    // stock is not tracked for them.
    for (const DemoLabourRow& row : kDemoLabour) {
        Product labour;
        labour.name = row.name;
        labour.unit = "مورد";
        labour.sale_price = row.price;
        labour.track_stock = false;
        shop.labour.push_back({write_product(conn, labour, at), &row});
    }
}

}  // namespace

void write_demo_master_records(Connection& conn, DemoShop& shop) {
    const std::int64_t at = shop.now - kDemoMasterAge;
    write_accounts(conn, shop, at);
    for (int c = 0; c < kDemoCategoryCount; ++c) shop.category_ids[c] = find_or_create_category(conn, kDemoCategories[c]);
    for (std::size_t s = 0; s < 3; ++s) shop.supplier_ids[s] = write_demo_party(conn, kDemoSuppliers[s], "supplier", at);
    for (std::size_t c = 0; c < 5; ++c) shop.customer_ids[c] = write_demo_party(conn, kDemoCustomers[c], "customer", at);
    write_vehicles(conn, shop, at);
    write_products(conn, shop, at);
}

}  // namespace kilomark
