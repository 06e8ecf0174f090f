#pragma once
// Store operations on parties, for the commands and the sample-shop builder. Failures: CommandError.
// None opens a transaction: each statement commits by itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/books/party.h"

namespace kilomark::books {

// Inserts (no id) or edits an active party; answers its id. `created_at` is written on insert only.
std::int64_t write_party(Connection& conn, const Party& party, std::int64_t created_at);
// The active parties with their balances, by name (byte order) then id, as a JSON array of party records
// (keys in the order of kPartyRecord).
std::string party_list_json(Connection& conn);
// Deactivates a party with no pending cheque and a zero balance.
void deactivate_party(Connection& conn, std::int64_t id);
// The ASCII digits of a phone number, in order; every other character is dropped.
std::string phone_digits(std::string_view phone);

}  // namespace kilomark::books
