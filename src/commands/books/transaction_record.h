#pragma once
// `Transaction`: one money row as the interface sends and receives it. Not to be confused with the
// SQLite write transaction (kilomark::Transaction).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "records/json_text.h"
#include "records/record.h"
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

// The reply keys, the columns of the money rows' query (aliases t, i, a, b, c, p) and what a save must carry.
inline constexpr auto kTransactionRecord = describe_record<Transaction>(
    "Transaction", Array::every_key,
    std::to_array<RecordField<Transaction>>({
        {"id", "t.id", &Transaction::id},
        {"kind", "t.kind", &Transaction::kind, Sent::required, Saved::on_insert},
        {"at", "t.at", &Transaction::at, Sent::required},
        {"amount", "t.amount", &Transaction::amount, Sent::required},
        {"accountId", "t.account_id", &Transaction::account_id},
        {"toAccountId", "t.to_account_id", &Transaction::to_account_id},
        {"categoryId", "t.category_id", &Transaction::category_id},
        {"partyId", "t.party_id", &Transaction::party_id},
        {"title", "t.title", &Transaction::title},
        {"note", "t.note", &Transaction::note},
        {"paid", "t.paid", &Transaction::paid},
        {"seriesId", "t.series_id", &Transaction::series_id, Sent::optional, Saved::never},
        {"invoiceId", "t.invoice_id", &Transaction::invoice_id, Sent::optional, Saved::never},
        {"invoiceNumber", "i.number", &Transaction::invoice_number},
        {"invoiceKind", "i.kind", &Transaction::invoice_kind},
        {"chequeId", "t.cheque_id", &Transaction::cheque_id, Sent::optional, Saved::never},
        {"accountName", "a.name", &Transaction::account_name},
        {"toAccountName", "b.name", &Transaction::to_account_name},
        {"categoryName", "c.name", &Transaction::category_name},
        {"partyName", "p.name", &Transaction::party_name},
    }));

Transaction read_transaction(SentValue value);

// What a money row belongs to when the books' own save did not make it: the invoice it pays or the cheque
// it clears. A save from the page never carries one.
struct TransactionOrigin {
    std::optional<std::int64_t> invoice_id;
    std::optional<std::int64_t> cheque_id;
};
// The one INSERT of a money row: every column the description saves, from `row`, then its origin and the
// time it was made. Returns the new row's id.
std::int64_t insert_transaction(Connection& conn, const Transaction& row, const TransactionOrigin& origin,
                                std::int64_t now);
// The money rows' query up to its condition: a caller appends the condition and order.
const std::string& transaction_select_head();
// The current row of that query as its reply record, keys in that order.
void write_transaction_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
