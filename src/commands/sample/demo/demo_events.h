#pragma once
// The fixed script of the sample shop's money events: bills, wages, other income, cheques, the monthly
// rent entered ahead, a cancelled sale, a stock correction and a credit sale, by simulated day.
#include <cstdint>
#include <optional>

#include "commands/sample/demo/demo_tables.h"

namespace kilomark {

enum class DemoEventKind { monthly_rent, expense, income, cheque, cancelled_sale, stock_corrections, credit_sale, unpaid_expense };
enum class DemoAccountRole { cash, bank };
enum class DemoPartyRole { none, customer, supplier };
enum class DemoSettlement { none, clear, bounce };

struct DemoEventRow {
    int day;
    DemoEventKind kind;
    const char* text = "";  // the money row's title; a cheque's note
    std::int64_t amount = 0;
    std::optional<DemoCategory> category = std::nullopt;
    DemoAccountRole account = DemoAccountRole::cash;
    const char* cheque_kind = "";  // "received" or "issued"
    const char* number = "";
    const char* bank = "";
    DemoPartyRole party = DemoPartyRole::none;
    int party_number = 0;
    std::int64_t date_from_now = 0;  // a cheque's due date or an unpaid expense's date, from now
    DemoSettlement settlement = DemoSettlement::none;
    int settle_day = 0;
};

// In day order, from day 40 down to day 0, and in order within a day.
extern const DemoEventRow kDemoEvents[29];

// The four dates of the monthly rent, from the base time of its day: every 30 days.
inline constexpr std::int64_t kDemoRentSteps[] = {0, 2'592'000, 5'184'000, 7'776'000};

}  // namespace kilomark
