#pragma once
// `Party`: a customer or a supplier.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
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

inline constexpr std::array<const char*, 8> kPartyKeys = {"id",   "name", "phone",          "address",
                                                          "note", "kind", "openingBalance", "balance"};

// The `input` of save_party; `balance` is type-checked and ignored.
Party read_party(const json& value);

}  // namespace kilomark::books
