#pragma once
// `Account`: a cash box or a bank account as the interface sends and receives it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
#include "json_text.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Account {
    std::optional<std::int64_t> id;  // none: a new account
    std::string name;
    std::string kind;  // "cash" or "bank"
    std::int64_t opening_balance = 0;
    std::string note;
    std::int64_t balance = 0;  // replies only; read from the rows, never stored
};

inline constexpr std::array<const char*, 6> kAccountKeys = {"id", "name", "kind", "openingBalance", "note", "balance"};

// The `input` of save_account; `balance` is type-checked and ignored.
Account read_account(const json& value);
// Columns: id, name, kind, opening_balance, note, balance.
Account read_account_row(const Statement& stmt);
// As its reply record, keys in the order above.
void write_account(JsonText& out, const Account& account);

}  // namespace kilomark::books
