#pragma once
// `Account`: a cash box or a bank account as the interface sends and receives it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "ledger/ledger_sums.h"
#include "records/json_text.h"
#include "records/record.h"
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

// The reply keys, the columns of the accounts' query (alias a) and what a save must carry; `balance` is
// type-checked on a save and ignored.
inline constexpr auto kAccountRecord = describe_record<Account>(
    "Account", Array::every_key,
    std::to_array<RecordField<Account>>({
        {"id", "a.id", &Account::id},
        {"name", "a.name", &Account::name, Sent::required},
        {"kind", "a.kind", &Account::kind, Sent::required},
        {"openingBalance", "a.opening_balance", &Account::opening_balance},
        {"note", "a.note", &Account::note},
        {"balance", account_balance_sql, &Account::balance},
    }));

// The `input` of save_account; `balance` is type-checked and ignored.
Account read_account(SentValue value);
// The columns of the description.
Account read_account_row(const Statement& stmt);
// As its reply record, keys in the order above.
void write_account(JsonText& out, const Account& account);

}  // namespace kilomark::books
