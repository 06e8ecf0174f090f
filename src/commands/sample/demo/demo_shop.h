#pragma once
// The working lists of one build: the ids of the master records in creation order, beside the table
// rows they came from, and the two generators that every later choice draws from.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "commands/sample/demo/demo_random.h"
#include "commands/sample/demo/demo_tables.h"

namespace kilomark {

struct DemoVehicle {
    std::optional<std::int64_t> owner_id;
    std::int64_t id = 0;
    const DemoVehicleRow* row = nullptr;
};

struct DemoProduct {
    std::int64_t id = 0;
    const DemoProductRow* row = nullptr;
};

struct DemoLabour {
    std::int64_t id = 0;
    const DemoLabourRow* row = nullptr;
};

struct DemoShop {
    std::int64_t now = 0;
    std::int64_t cash_id = 0;
    std::int64_t bank_id = 0;
    std::int64_t card_id = 0;
    std::array<std::int64_t, kDemoCategoryCount> category_ids{};
    std::array<std::int64_t, 3> supplier_ids{};
    std::array<std::int64_t, 5> customer_ids{};
    std::vector<DemoVehicle> vehicles;
    std::vector<DemoProduct> products;
    std::vector<DemoLabour> labour;
    DemoRandom main{kDemoMainSeed};
    DemoRandom visit{kDemoVisitSeed};

    std::int64_t category(DemoCategory role) const { return category_ids[static_cast<std::size_t>(role)]; }
    // Numbers as the tables count them, from 1. A number past a list is a fault of the program.
    std::int64_t supplier(int number) const { return entry(supplier_ids, number); }
    std::int64_t customer(int number) const { return entry(customer_ids, number); }
    const DemoProduct& product_row(int number) const { return entry(products, number); }
    const DemoVehicle& vehicle_row(int number) const { return entry(vehicles, number); }
    const DemoLabour& labour_for(ServiceKind kind) const { return entry(labour, static_cast<int>(kind)); }
    // Where a vehicle's odometer stands on day d.
    static std::int64_t odometer_on(const DemoVehicleRow& row, int day) {
        return row.start_odometer + row.km_per_day * (kDemoFirstDay - day);
    }

private:
    template <typename List>
    static const typename List::value_type& entry(const List& list, int number) {
        if (number < 1 || static_cast<std::size_t>(number) > list.size()) std::abort();
        return list[static_cast<std::size_t>(number) - 1];
    }
};

}  // namespace kilomark
