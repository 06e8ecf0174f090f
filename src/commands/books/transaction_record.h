#pragma once
// `Transaction`: one money row as the interface sends and receives it. Not to be confused with the
// SQLite write transaction (kilomark::Transaction).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "json_args.h"
#include "json_text.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct Transaction {
    std::optional<std::int64_t> id;  // none: a new row
    std::string kind;                // income, expense, receipt, payment, transfer
    std::int64_t at = 0;
    std::int64_t amount = 0;
    std::optional<std::int64_t> account_id;
    std::optional<std::int64_t> to_account_id;
    std::optional<std::int64_t> category_id;
    std::optional<std::int64_t> party_id;
    std::string title;
    std::string note;
    bool paid = true;
    // Replies only: the row's origin and the names of what it refers to. Read from a save and ignored.
    std::optional<std::int64_t> series_id;
    std::optional<std::int64_t> invoice_id;
    std::optional<std::int64_t> invoice_number;
    std::optional<std::string> invoice_kind;
    std::optional<std::int64_t> cheque_id;
    std::optional<std::string> account_name;
    std::optional<std::string> to_account_name;
    std::optional<std::string> category_name;
    std::optional<std::string> party_name;
};

inline constexpr std::array<const char*, 20> kTransactionKeys = {
    "id",       "kind",      "at",            "amount",      "accountId",   "toAccountId", "categoryId",
    "partyId",  "title",     "note",          "paid",        "seriesId",    "invoiceId",   "invoiceNumber",
    "invoiceKind", "chequeId", "accountName", "toAccountName", "categoryName", "partyName"};

Transaction read_transaction(const json& value);
// The money rows' query up to its condition: its columns are in the order of the keys above, and a
// caller appends the condition and order.
extern const char* const kSelectTransactionsHead;
// The current row of that query as its reply record, keys in that order.
void write_transaction_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
