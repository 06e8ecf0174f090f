/*
 * Builds the ten-year workshop database that the benchmarks read, and caches it per scale and per
 * day. generate_ten_year_shop writes parties, products, vehicles, invoices with their lines, stock
 * movements, money rows, cheques and drafts in one seeded transaction. It keeps per-product stock
 * in memory so that a tracked product is not sold from an empty shelf. shop_now fixes one noon
 * timestamp for the whole run. cached_ten_year_shop locks the cache, deletes stale copies, builds
 * into a ".partial" file and renames it into place.
 */
#include "ten_year_shop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "commands/workshop/plate_text.h"
#include "sqlite/connection.h"
#include "store/store.h"

namespace kilomark::bench {

namespace {

// One day in seconds. Ten years is taken as 3'650 days with no leap days, which is 315'360'000
// seconds.
constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kTenYears = 3'650 * kDay;

// Twenty letters, indexed in the plate formula by n / 90 % 20.
const std::array<const char*, 20> kPlateLetters = {"ب", "ج", "د", "س", "ص", "ط", "ق", "ل", "م", "ن",
                                                  "و", "ه", "ی", "ت", "ع", "پ", "ث", "ز", "ش", "ف"};
const std::array<const char*, 8> kModels = {"پژو 206", "پراید 131", "سمند", "دنا", "تیبا", "رانا", "پژو پارس", "ساینا"};
const std::array<const char*, 4> kServices = {"تعویض روغن موتور", "تعویض فیلتر هوا", "تعویض روغن گیربکس", "تعویض لنت"};

// In-memory copy of a product row. stock lets sales be limited to what purchases and adjustments
// added, and buy_price follows the latest purchase price.
struct Product {
    bool tracked;
    std::int64_t sale_price;
    std::int64_t buy_price;
    std::int64_t interval_km;
    std::string service_name;
    std::int64_t stock = 0;
};

// Caches one prepared statement per SQL pointer. Keys are addresses, not text, so each constant or
// literal maps to its own statement and is prepared once.
class Writer {
public:
    explicit Writer(Connection& conn) : conn_(conn) {}

    Statement& get(const char* sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) it = cache_.emplace(sql, conn_.prepare(sql)).first;
        // Reset before each reuse, so a statement that was already stepped can be bound and run
        // again.
        it->second.reset();
        return it->second;
    }
    template <typename... Args>
    std::int64_t insert(const char* sql, const Args&... args) {
        auto& stmt = get(sql);
        stmt.bind_all(args...);
        stmt.step();
        // Returns the new row id, which callers use as the invoice or cheque id. The UPDATEs that
        // run through here ignore the result.
        return conn_.last_insert_rowid();
    }

private:
    Connection& conn_;
    std::unordered_map<const char*, Statement> cache_;
};

constexpr const char* kInsertParty =
    "INSERT INTO parties(name, phone, address, note, kind, opening_balance, created_at) VALUES (?1, ?2, ?3, '', ?4, ?5, ?6)";
constexpr const char* kInsertProduct =
    "INSERT INTO products(name, unit, sale_price, buy_price, track_stock, low_stock, created_at, code, own_buy_price,"
    " service_interval_km, service_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr const char* kInsertVehicle =
    "INSERT INTO vehicles(party_id, plate, plate_key, model, color, note, created_at, year) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7)";
constexpr const char* kInsertInvoice =
    "INSERT INTO invoices(kind, number, party_id, at, items_amount, discount_amount, total_amount, note, status, created_at,"
    " cancelled_at, vehicle_id, odometer) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', ?8, ?9, ?10, ?11, ?12)";
constexpr const char* kInsertLine =
    "INSERT INTO invoice_items(invoice_id, product_id, title, unit, quantity, unit_price, unit_cost, total_amount, code,"
    " next_odometer, service_name, reminder_closed_at, deduction) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 0)";
constexpr const char* kInsertMovement =
    "INSERT INTO stock_movements(product_id, quantity, kind, invoice_id, note, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kInsertMoney =
    "INSERT INTO transactions(kind, at, amount, account_id, to_account_id, category_id, party_id, invoice_id, cheque_id,"
    " title, note, paid, series_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, '', ?11, ?12, ?13)";
constexpr const char* kInsertCheque =
    "INSERT INTO cheques(kind, party_id, category_id, amount, due_at, number, bank, note, status, settled_at, created_at)"
    " VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, '', ?7, ?8, ?9)";
constexpr const char* kInsertDraft =
    "INSERT INTO invoice_drafts(vehicle_id, party_id, data, item_count, total_amount, summary, updated_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// Quantities are in thousandths (1'000 is one unit), so the product is divided by 1000 and rounded
// half up. The 128-bit intermediate keeps a large quantity × price from overflowing. For example,
// 2'500 × 12'345 = 30'862'500, and (30'862'500 + 500) / 1000 = 30'863.
std::int64_t line_amount(std::int64_t quantity, std::int64_t unit_price) {
    return static_cast<std::int64_t>((static_cast<__int128>(quantity) * unit_price + 500) / 1000);
}

// Rounds a full-size count by the scale and never goes below 1. For example, scale 0.01 of 20'000
// gives 200, and scale 0.00001 of 3'000 rounds to 0, which becomes 1.
std::int64_t scaled(double scale, std::int64_t full) { return std::max<std::int64_t>(1, std::llround(full * scale)); }

}  // namespace

ShopCounts generate_ten_year_shop(const std::filesystem::path& path, double scale, const std::int64_t now) {
    const std::int64_t start = now - kTenYears;
    prepare_database_file(path);
    Connection conn = open_connection(path);
    // Durability is off for this bulk build. All rows go into the one transaction committed at the
    // end.
    conn.execute("PRAGMA synchronous = OFF");
    Transaction tx(conn);
    Writer w(conn);
    // A fixed seed, so the same scale and now give the same draws.
    std::mt19937_64 rng(20'261'213);
    auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };

    ShopCounts counts;
    counts.parties = scaled(scale, 20'000);
    counts.vehicles = scaled(scale, 30'000);
    counts.products = scaled(scale, 3'000);
    const std::int64_t invoice_target = scaled(scale, 120'000);
    const std::int64_t movement_target = scaled(scale, 500'000);
    const std::int64_t money_target = scaled(scale, 200'000);
    counts.cheques = scaled(scale, 5'000);
    // Draft v uses vehicle v, so the number of drafts is capped at the number of vehicles.
    counts.drafts = std::min(scaled(scale, 300), counts.vehicles);

    // Accounts: the two starter ones and three more.
    w.insert("INSERT INTO accounts(name, kind, created_at) VALUES ('صندوق دوم', 'cash', ?1)", start);
    w.insert("INSERT INTO accounts(name, kind, created_at) VALUES ('بانک ملت', 'bank', ?1)", start);
    w.insert("INSERT INTO accounts(name, kind, created_at) VALUES ('بانک صادرات', 'bank', ?1)", start);

    // The first 90% of party ids are customers and the rest are suppliers. For example, 20'000
    // parties gives customers 1..18'000 and suppliers 18'001..20'000.
    const std::int64_t customers = std::max<std::int64_t>(2, counts.parties * 9 / 10);
    for (std::int64_t i = 1; i <= counts.parties; ++i) {
        const bool supplier = i > customers;
        // Every third party gets an address, and every 50th gets an opening balance drawn in
        // ±500'000. created_at advances one second per party.
        w.insert(kInsertParty, (supplier ? "تامین کننده " : "مشتری ") + std::to_string(i),
                 "0912" + std::to_string(1'000'000 + i), i % 3 ? "" : "تهران", supplier ? "supplier" : "customer",
                 i % 50 ? std::int64_t{0} : pick(-500'000, 500'000), start + i);
    }
    auto supplier = [&] { return pick(customers + 1, std::max(customers + 1, counts.parties)); };
    auto customer = [&] { return pick(1, customers); };

    std::vector<Product> products(static_cast<std::size_t>(counts.products) + 1);
    std::vector<std::int64_t> tracked_ids;
    for (std::int64_t i = 1; i <= counts.products; ++i) {
        Product& p = products[static_cast<std::size_t>(i)];
        // Ids whose last digit is 0–6 are tracked, which is 70%. Every fifth product has a service
        // interval, 5'000 km when odd and 10'000 km when even, and every twentieth also gets one
        // of the four service names. For example, product 20 is tracked with a 10'000 km interval
        // and name index 1, while product 15 has 5'000 km and no name.
        p.tracked = i % 10 < 7;
        // For example, for id 1: 7'919 % 500 = 419, so the sale price is 429'000 and the buy price
        // is 70% of that, 300'300.
        p.sale_price = 10'000 + (i * 7'919 % 500) * 1'000;
        p.buy_price = p.sale_price * 7 / 10;
        if (i % 5 == 0) {
            p.interval_km = (i % 2) ? 5'000 : 10'000;
            if (i % 20 == 0) p.service_name = kServices[static_cast<std::size_t>(i / 20 % kServices.size())];
        }
        // Tracked products get low_stock 2'000 (two units) and services get 0. The code is 1000 +
        // id.
        w.insert(kInsertProduct, "کالا " + std::to_string(i), p.tracked ? "عدد" : "خدمت", p.sale_price, p.buy_price,
                 p.tracked ? 1 : 0, p.tracked ? std::int64_t{2'000} : std::int64_t{0}, start, std::to_string(1'000 + i),
                 p.buy_price, p.interval_km, p.service_name);
        if (p.tracked) tracked_ids.push_back(i);
    }

    std::vector<std::int64_t> vehicle_owner(static_cast<std::size_t>(counts.vehicles) + 1);
    std::vector<std::int64_t> odometer(static_cast<std::size_t>(counts.vehicles) + 1);
    for (std::int64_t i = 1; i <= counts.vehicles; ++i) {
        // The plate treats n = i − 1 as mixed-radix digits: n % 90, then n / 90 % 20 for the
        // letter, n / 1'800 % 900, and n / 1'620'000 % 90, so the first 1'620'000 vehicles get
        // distinct plates. For example, i = 91 gives n = 90, which keeps the first numbers at 10
        // and moves to the second letter.
        const std::int64_t n = i - 1;
        const std::string plate = std::to_string(10 + n % 90) + " " + kPlateLetters[static_cast<std::size_t>(n / 90 % 20)] +
                                  " " + std::to_string(100 + n / 1'800 % 900) + " - " + std::to_string(10 + n / 1'620'000 % 90);
        const std::int64_t owner = customer();
        vehicle_owner[static_cast<std::size_t>(i)] = owner;
        // Each vehicle starts between 5'000 and 150'000 km. Visits only add to this, so each
        // vehicle's readings rise over time.
        odometer[static_cast<std::size_t>(i)] = pick(5'000, 150'000);
        w.insert(kInsertVehicle, owner, plate, plate_key_of(plate), kModels[static_cast<std::size_t>(i % 8)],
                 i % 4 ? "سفید" : "مشکی", start + i, std::optional<std::int64_t>(1'380 + i % 24));
    }

    // Invoices in time order; purchases keep the shelves filled so a sale never takes stock below zero.
    std::int64_t numbers[2] = {0, 0};
    // Invoice k falls at a random second inside its own step-wide slot, so invoice times rise with
    // k. At full scale, 315'360'000 / 120'000 gives a step of 2'628 s.
    const std::int64_t step = kTenYears / invoice_target;
    std::int64_t adjust_budget = 0;
    for (std::int64_t k = 0; k < invoice_target; ++k) {
        const std::int64_t at = start + k * step + pick(0, std::max<std::int64_t>(0, step - 1));
        // Every seventh invoice (k = 0, 7, …) is a purchase and every 97th is cancelled. Sales and
        // purchases each number from 1.
        const bool purchase = k % 7 == 0;
        const bool cancelled = k % 97 == 0;
        const std::int64_t number = ++numbers[purchase ? 1 : 0];
        std::optional<std::int64_t> party, vehicle, reading;
        // A purchase goes to a supplier. A sale is a vehicle visit 70% of the time, with the owner
        // as party and the odometer advanced 200–3'000 km. Otherwise one in 120 goes to
        // kBusyPartyId, then 60% go to a random customer, and the rest have no party.
        if (purchase) {
            party = supplier();
        } else if (chance(0.7)) {
            vehicle = pick(1, counts.vehicles);
            party = vehicle_owner[static_cast<std::size_t>(*vehicle)];
            auto& odo = odometer[static_cast<std::size_t>(*vehicle)];
            odo += pick(200, 3'000);
            reading = odo;
        } else if (chance(1.0 / 120)) {
            party = kBusyPartyId;
        } else if (chance(0.6)) {
            party = customer();
        }

        struct Line {
            std::int64_t product, quantity, price, cost, amount;
        };
        std::vector<Line> lines;
        const int line_count = static_cast<int>(pick(3, 5));
        for (int l = 0; l < line_count; ++l) {
            // Purchases buy only tracked products, while sales may pick any product.
            std::int64_t id = purchase ? tracked_ids[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(tracked_ids.size()) - 1))]
                                       : pick(1, counts.products);
            Product& p = products[static_cast<std::size_t>(id)];
            std::int64_t quantity = purchase ? pick(20, 60) * 1'000 : pick(1, 3) * 1'000;
            // A sale line for a tracked product with too little stock is dropped rather than
            // taking stock below zero. Untracked products always sell.
            if (!purchase && p.tracked && p.stock < quantity) quantity = 0;
            if (quantity == 0) continue;
            // A purchase is priced at 60–80% of the sale price and records that as its cost. A
            // sale records the product's current buy_price as its cost.
            const std::int64_t price = purchase ? p.sale_price * pick(60, 80) / 100 : p.sale_price;
            lines.push_back({id, quantity, price, purchase ? price : p.buy_price, line_amount(quantity, price)});
        }
        // If every line was dropped, one single-unit line keeps the invoice from being empty, and
        // its amount equals the sale price. Product 1 is used when there are fewer than seven
        // products.
        if (lines.empty()) {
            const std::size_t service = products.size() > 7 ? 7 : 1;  // product 7 is a service, never counted
            lines.push_back({service, 1'000, products[service].sale_price, products[service].buy_price,
                             products[service].sale_price});
        }
        std::int64_t items = 0;
        for (const auto& l : lines) items += l.amount;
        // Every eleventh invoice gets a 5% discount by integer division. For example, items of
        // 1'000'000 give a discount of 50'000.
        const std::int64_t discount = k % 11 == 0 ? items / 20 : 0;
        const std::int64_t total = items - discount;
        const std::int64_t invoice_id =
            w.insert(kInsertInvoice, purchase ? "purchase" : "sale", number, party, at, items, discount, total,
                     cancelled ? "cancelled" : "active", at, cancelled ? std::optional<std::int64_t>(at + 3'600) : std::nullopt,
                     vehicle, reading);
        ++counts.invoices;
        for (const auto& l : lines) {
            Product& p = products[static_cast<std::size_t>(l.product)];
            std::optional<std::int64_t> next;
            // Only sale lines on a vehicle visit, for products with an interval, get next_odometer
            // = reading + interval. Of those, 5% are marked closed 30 days later.
            if (!purchase && vehicle && p.interval_km > 0) next = *reading + p.interval_km;
            const std::optional<std::int64_t> closed = next && chance(0.05) ? std::optional<std::int64_t>(at + 30 * kDay) : std::nullopt;
            w.insert(kInsertLine, invoice_id, l.product, "کالا " + std::to_string(l.product), p.tracked ? "عدد" : "خدمت",
                     l.quantity, l.price, l.cost, l.amount, std::to_string(1'000 + l.product), next, p.service_name, closed);
            ++counts.lines;
            // Cancelled invoices and untracked products write no movement. Purchases add stock,
            // sales subtract it, and a purchase sets the product's buy_price to its price.
            if (cancelled || !p.tracked) continue;
            const std::int64_t moved = purchase ? l.quantity : -l.quantity;
            p.stock += moved;
            if (purchase) p.buy_price = l.price;
            w.insert(kInsertMovement, l.product, moved, purchase ? "purchase" : "sale", invoice_id, "", at);
            ++counts.movements;
        }
        // About 95% of active invoices with a positive total get one paid row. 85% of those pay in
        // full, and the rest pay half (at least 1), from account 1 or 2.
        if (!cancelled && total > 0 && !chance(0.05)) {
            const std::int64_t paid = chance(0.85) ? total : std::max<std::int64_t>(1, total / 2);
            w.insert(kInsertMoney, purchase ? "payment" : "receipt", at, paid, pick(1, 2), std::nullopt, std::nullopt, party,
                     invoice_id, std::nullopt, "", 1, std::nullopt, at);
            ++counts.money;
        }
        // Stock counts spread over the years make up the rest of the movements; they only add stock.
        adjust_budget += movement_target;
        // Each invoice adds movement_target to the budget, and each 4 × invoice_target spent
        // writes one stock-count movement. That is about movement_target / 4 adjustments in all,
        // stopping once the movement count reaches the target. At full scale that is 500'000
        // against 480'000, a little over one per invoice.
        while (adjust_budget >= invoice_target * 4 && counts.movements < movement_target) {
            adjust_budget -= invoice_target * 4;
            const std::int64_t id = tracked_ids[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(tracked_ids.size()) - 1))];
            products[static_cast<std::size_t>(id)].stock += 1'000;
            w.insert(kInsertMovement, id, std::int64_t{1'000}, "adjust", std::nullopt, "شمارش انبار", at);
            ++counts.movements;
        }
    }
    // The products table still holds the buy prices written at the start. This writes back the
    // last purchase price kept in memory.
    for (std::size_t id = 1; id < products.size(); ++id) {
        w.insert("UPDATE products SET buy_price = ?1 WHERE id = ?2", products[id].buy_price, static_cast<std::int64_t>(id));
    }

    // Cheques: most have cleared into an account, some bounced, the newest are pending.
    for (std::int64_t i = 0; i < counts.cheques; ++i) {
        // Cheques are spaced evenly over the ten years and fall due 15–90 days after creation. 70%
        // are received from customers and the rest issued to suppliers, with every 25th on
        // kBusyPartyId.
        const std::int64_t created = start + i * (kTenYears / counts.cheques);
        const std::int64_t due = created + pick(15, 90) * kDay;
        const bool received = i % 10 < 7;
        const std::int64_t party = i % 25 == 0 ? kBusyPartyId : (received ? customer() : supplier());
        const std::int64_t amount = pick(1, 200) * 100'000;
        std::string status = "pending";
        std::optional<std::int64_t> settled;
        // Only cheques already due can settle: 17 in 20 clear, 2 bounce and 1 stays pending.
        // settled_at is the due date.
        if (due < now) {
            const auto roll = pick(0, 19);
            if (roll < 17) status = "cleared";
            else if (roll < 19) status = "bounced";
            if (status != "pending") settled = due;
        }
        const std::int64_t cheque_id = w.insert(kInsertCheque, received ? "received" : "issued", party, amount, due,
                                                std::to_string(100'000 + i), "ملی", status, settled, created);
        // A cleared cheque also writes its money row on the due date, into an account from 2 to 5.
        if (status == "cleared") {
            w.insert(kInsertMoney, received ? "receipt" : "payment", due, amount, pick(2, 5), std::nullopt, std::nullopt,
                     party, std::nullopt, cheque_id, "", 1, std::nullopt, due);
            ++counts.money;
        }
    }

    // The rest of the money rows: monthly rent as a series, bills, other income, transfers, party money.
    std::int64_t series_id = 0;
    // Writes up to 124 rent rows, 30 days apart, stopping early once the money target is met. Rows
    // after now are unpaid and have no account. The first row becomes the series head, with its
    // own id as its series_id, and later rows point to it.
    for (std::int64_t month = 0; month < 124 && counts.money < money_target; ++month) {
        const std::int64_t at = start + month * 30 * kDay;
        const bool paid = at <= now;
        const std::int64_t id = w.insert(kInsertMoney, "expense", at, std::int64_t{30'000'000},
                                         paid ? std::optional<std::int64_t>(1) : std::nullopt, std::nullopt,
                                         std::optional<std::int64_t>(1), std::nullopt, std::nullopt, std::nullopt,
                                         "اجاره مغازه", paid ? 1 : 0, series_id ? std::optional<std::int64_t>(series_id) : std::nullopt, start);
        if (!series_id) {
            series_id = id;
            w.insert("UPDATE transactions SET series_id = ?1 WHERE id = ?1", id);
        }
        ++counts.money;
    }
    // The remaining money rows fill up to the target, spaced evenly and cycling through five kinds
    // by i % 5. When the target is already met, rest is not positive and nothing is written.
    const std::int64_t rest = money_target - counts.money;
    for (std::int64_t i = 0; i < rest; ++i) {
        const std::int64_t at = start + i * (kTenYears / std::max<std::int64_t>(1, rest));
        const std::int64_t amount = pick(1, 500) * 10'000;
        switch (i % 5) {
            case 0:
                w.insert(kInsertMoney, "expense", at, amount, pick(1, 5), std::nullopt, pick(2, 7), std::nullopt, std::nullopt,
                         std::nullopt, "قبض", 1, std::nullopt, at);
                break;
            case 1:
                w.insert(kInsertMoney, "income", at, amount, pick(1, 5), std::nullopt, pick(8, 9), std::nullopt, std::nullopt,
                         std::nullopt, "", 1, std::nullopt, at);
                break;
            case 2:
                w.insert(kInsertMoney, "transfer", at, amount, std::int64_t{1}, std::int64_t{2}, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, "", 1, std::nullopt, at);
                break;
            case 3:
                // i % 400 == 3 always falls in this case because 400 is a multiple of 5, so every
                // 400th row from i = 3 goes to kBusyPartyId.
                w.insert(kInsertMoney, "receipt", at, amount, pick(1, 2), std::nullopt, std::nullopt,
                         i % 400 == 3 ? kBusyPartyId : customer(), std::nullopt, std::nullopt, "", 1, std::nullopt, at);
                break;
            default:
                w.insert(kInsertMoney, "payment", at, amount, pick(1, 2), std::nullopt, std::nullopt, supplier(),
                         std::nullopt, std::nullopt, "", 1, std::nullopt, at);
        }
        ++counts.money;
    }

    // Draft v belongs to vehicle v and its owner. It holds one single-unit line of a random
    // product at its sale price, plus the vehicle's final odometer, and updated_at steps back one
    // minute per draft.
    for (std::int64_t v = 1; v <= counts.drafts; ++v) {
        const std::int64_t product = pick(1, counts.products);
        const std::int64_t price = products[static_cast<std::size_t>(product)].sale_price;
        const std::string data = R"({"lines":[{"productId":)" + std::to_string(product) + R"(,"quantity":1000,"unitPrice":)" +
                                 std::to_string(price) + R"(}],"odometer":)" + std::to_string(odometer[static_cast<std::size_t>(v)]) + "}";
        w.insert(kInsertDraft, v, vehicle_owner[static_cast<std::size_t>(v)], data, std::int64_t{1}, price,
                 "کالا " + std::to_string(product), now - v * 60);
    }
    // No row is visible in the file until this commit.
    tx.commit();
    return counts;
}

std::int64_t shop_now() {
    // Taken once, so a run that crosses midnight keeps the shop it began with.
    static const std::int64_t now = [] {
        // Noon of the local day. tm_isdst = −1 lets mktime work out daylight saving itself.
        const std::time_t clock = std::time(nullptr);
        std::tm day{};
        localtime_r(&clock, &day);
        day.tm_hour = 12;
        day.tm_min = day.tm_sec = 0;
        day.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&day));
    }();
    return now;
}

namespace {

// An exclusive lock on a file beside the shop, held while it lives: a second run waits for the first
// to finish the shop instead of writing the same ".partial" file under it.
class CacheLock {
public:
    // O_CREAT makes the lock file on first use. flock blocks until any other holder lets go, and a
    // failure throws with errno.
    explicit CacheLock(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
            throw std::system_error(errno, std::generic_category(), "locking " + path.string());
        }
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
    // Closing the descriptor releases the flock.
    ~CacheLock() { ::close(fd_); }

private:
    int fd_;
};

}  // namespace

std::filesystem::path cached_ten_year_shop(const std::filesystem::path& cache_folder, double scale) {
    std::filesystem::create_directories(cache_folder);
    // The scale is stored in thousandths, so scale 1 gives "…-scale-1000-". The trailing hyphen
    // keeps the prefix for scale 0.001 ("…-scale-1-") from matching scale 1000 when old copies are
    // deleted by prefix.
    const std::string name = "ten-year-shop-v2-scale-" + std::to_string(std::llround(scale * 1000)) + "-";
    const std::time_t now = shop_now();
    std::tm day{};
    localtime_r(&now, &day);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    const auto path = cache_folder / (name + date + ".db");
    const CacheLock lock(path.string() + ".lock");
    // The shop appears only by the rename below, whole; an empty file was never one of ours.
    std::error_code ignored;
    // With an error code, file_size returns static_cast<uintmax_t>(-1) for a missing file, so the
    // extra !ignored check is needed.
    if (std::filesystem::file_size(path, ignored) > 0 && !ignored) return path;
    // The other days' copies of this scale (and those of the shop before it ended today) go.
    const std::string before = "ten-year-shop-v1-scale-" + std::to_string(std::llround(scale * 1000)) + ".db";
    for (const auto& entry : std::filesystem::directory_iterator(cache_folder)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(path.filename().string(), 0) == 0) continue;  // today's shop and the lock held on it
        if (file.rfind(name, 0) == 0 || file.rfind(before, 0) == 0) std::filesystem::remove(entry.path());
    }
    const auto partial = std::filesystem::path(path.string() + ".partial");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial.string() + suffix);  // a killed run's
    // The shop is built under the .partial name, so a crash leaves only a file that the next run
    // deletes.
    generate_ten_year_shop(partial, scale, shop_now());
    {
        // Fold the log into the file so one rename moves the whole shop.
        Connection conn = open_connection(partial);
        conn.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // rename within one filesystem is atomic, so another run sees either no shop or the whole one.
    std::filesystem::rename(partial, path);
    // Removes any log files still named after the .partial path once the checkpoint and rename are
    // done.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(partial.string() + suffix);
    return path;
}

}  // namespace kilomark::bench
