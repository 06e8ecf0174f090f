#pragma once
// `Party`: a customer or a supplier.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "ledger/ledger_sums.h"
#include "records/record.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Party {
    std::optional<std::int64_t> id;  // none: a new party
    std::string name;
    std::string phone;
    std::string address;
    std::string note;
    std::string kind;  // "customer" or "supplier"
    std::int64_t opening_balance = 0;  // positive: the party owed the shop
    std::int64_t balance = 0;          // replies only; read from the rows, never stored
};

// The reply keys, the columns of the parties' query (alias p) and what a save must carry.
inline constexpr auto kPartyRecord = describe_record<Party>(
    "Party", Array::every_key,
    std::to_array<RecordField<Party>>({
        {"id", "p.id", &Party::id},
        {"name", "p.name", &Party::name, Sent::required},
        {"phone", "p.phone", &Party::phone},
        {"address", "p.address", &Party::address},
        {"note", "p.note", &Party::note},
        {"kind", "p.kind", &Party::kind, Sent::required},
        {"openingBalance", "p.opening_balance", &Party::opening_balance},
        {"balance", party_balance_sql, &Party::balance},
    }));

// The `input` of save_party; `balance` is type-checked and ignored.
Party read_party(SentValue value);

}  // namespace kilomark::books
