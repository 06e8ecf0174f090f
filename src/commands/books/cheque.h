#pragma once
// `Cheque`: a cheque taken from a customer ("received") or written by the shop ("issued").
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_args.h"
#include "records/json_text.h"
#include "records/record.h"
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

// The reply keys, the columns of the cheques' query (aliases c, p, g) and what a save must carry.
inline constexpr auto kChequeRecord = describe_record<Cheque>(
    "Cheque", Array::every_key,
    std::to_array<RecordField<Cheque>>({
        {"id", "c.id", &Cheque::id},
        {"kind", "c.kind", &Cheque::kind, Sent::required, Saved::on_insert},
        {"partyId", "c.party_id", &Cheque::party_id},
        {"categoryId", "c.category_id", &Cheque::category_id},
        {"amount", "c.amount", &Cheque::amount, Sent::required},
        {"dueAt", "c.due_at", &Cheque::due_at, Sent::required},
        {"number", "c.number", &Cheque::number},
        {"bank", "c.bank", &Cheque::bank},
        {"note", "c.note", &Cheque::note},
        {"status", "c.status", &Cheque::status, Sent::optional, Saved::never},
        {"settledAt", "c.settled_at", &Cheque::settled_at, Sent::optional, Saved::never},
        {"partyName", "p.name", &Cheque::party_name},
        {"categoryName", "g.name", &Cheque::category_name},
        {"accountName", "(SELECT a.name FROM transactions t JOIN accounts a ON a.id=t.account_id WHERE t.cheque_id=c.id)",
         &Cheque::account_name},
    }));

Cheque read_cheque(SentValue value);
// The cheques' query up to its condition: a caller appends the condition and order.
const std::string& cheque_select_head();
// The current row of that query as its reply record, keys in that order.
void write_cheque_row(JsonText& out, const Statement& stmt);

}  // namespace kilomark::books
