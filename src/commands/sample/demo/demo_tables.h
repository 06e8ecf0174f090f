#pragma once
// The fixed master data of the sample shop: accounts, categories, parties, vehicles, products and
// labour items, and the times and amounts the history is built from.
#include <cstdint>
#include <span>

namespace kilomark {

inline constexpr std::int64_t kDaySeconds = 86'400;
inline constexpr int kDemoFirstDay = 44;  // days run from 44 down to 0
// Master records are dated 44 days, 16 hours and 40 minutes before `now`, before any event.
inline constexpr std::int64_t kDemoMasterAge = 3'861'600;

inline constexpr std::int64_t demo_base_time(std::int64_t now, int day) { return now - day * kDaySeconds; }

// The work a product's sale may bring a labour line for; the labour items are in this order.
enum class ServiceKind { none, oil_and_filter, brake_pads, timing_belt, periodic };

enum class DemoCategory { rent, bills, wages, transport, repairs, shop_supplies, taxes, advertising, services, other_income };
inline constexpr int kDemoCategoryCount = 10;

struct DemoCategoryRow {
    const char* name;
    const char* kind;
};
// In DemoCategory order.
extern const DemoCategoryRow kDemoCategories[kDemoCategoryCount];

struct DemoPartyRow {
    const char* name;
    const char* phone;
    std::int64_t opening_balance;
};
extern const DemoPartyRow kDemoSuppliers[3];
extern const DemoPartyRow kDemoCustomers[5];

struct DemoVehicleRow {
    const char* plate;
    const char* model;
    const char* color;
    int owner;  // customer number, 1 to 5; 0 for none
    std::int64_t start_odometer;
    std::int64_t km_per_day;  // also the weight with which paid visits pick the vehicle
};
extern const DemoVehicleRow kDemoVehicles[24];
// The sum of kilometres per day over the vehicle table.
inline constexpr std::uint32_t kDemoVehicleWeight = 2228;

struct DemoProductRow {
    const char* name;
    const char* unit;
    std::int64_t sale_price;
    std::int64_t buy_price;
    std::int64_t low_stock;  // whole units
    std::int64_t target;     // whole units
    int supplier;            // 1 to 3
    std::int64_t service_interval_km;
    bool by_litre;
    std::int64_t package_size;  // thousandths of a litre; 0 for anything but an oil can
    ServiceKind service_kind;
};
extern const DemoProductRow kDemoProducts[19];
// Rows 1 to 4 carry this service name.
inline constexpr const char* kDemoOilServiceName = "تعویض روغن موتور";
inline constexpr int kDemoOilServiceRows = 4;

struct DemoLabourRow {
    const char* name;
    std::int64_t price;
    ServiceKind service_kind;
};
extern const DemoLabourRow kDemoLabour[4];

// 1403 under 18,000 km, else one year less per 18,000 km, at most 19 years back.
int demo_model_year(std::int64_t start_odometer);

}  // namespace kilomark
