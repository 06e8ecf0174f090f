#pragma once
// `Cheque`: a cheque taken from a customer ("received") or written by the shop ("issued").
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
#include "json_text.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Cheque {
    std::optional<std::int64_t> id;  // none: a new cheque
    std::string kind;                // "received" or "issued"
    std::optional<std::int64_t> party_id;
    std::optional<std::int64_t> category_id;  // only without a party
    std::int64_t amount = 0;
    std::int64_t due_at = 0;
    std::string number;
    std::string bank;
    std::string note;
    // Replies only; read from a save and not used.
    std::string status;  // "pending", "cleared" or "bounced"
    std::optional<std::int64_t> settled_at;
    std::optional<std::string> party_name;
    std::optional<std::string> category_name;
    std::optional<std::string> account_name;  // the clearing account
};

inline constexpr std::array<const char*, 14> kChequeKeys = {
    "id",   "kind", "partyId", "categoryId", "amount",    "dueAt",        "number",
    "bank", "note", "status",  "settledAt",  "partyName", "categoryName", "accountName"};

Cheque read_cheque(const json& value);
// The cheques' query up to its condition: its columns are in the order of the keys above, and a caller
// appends the condition and order.
extern const char* const kChequeSelectHead;
// The current row of that query as its reply record, keys in that order.
void write_cheque_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
