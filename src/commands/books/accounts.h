#pragma once
// Store operations on accounts, for the commands and the sample-shop builder. Failures: CommandError.
// None opens a transaction: each statement commits by itself.
#include <cstdint>
#include <vector>

#include "commands/books/account.h"

namespace kilomark::books {

// Inserts (no id) or edits an active account; answers its id. `created_at` is written on insert only.
std::int64_t write_account(Connection& conn, const Account& account, std::int64_t created_at);
// The active accounts with their balances: cash before bank, then by id.
std::vector<Account> query_accounts(Connection& conn);
// Removes an account no money row names, or deactivates a named one whose balance is zero.
void remove_account(Connection& conn, std::int64_t id);

}  // namespace kilomark::books
