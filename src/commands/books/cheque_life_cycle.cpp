/*
 * Moves a cheque between pending, cleared and bounced. Clearing reads the stored cheque inside a
 * write transaction, inserts a money row linked to it by cheque_id and marks it cleared. Bouncing
 * is one guarded update. Reopening deletes that linked row and sets the cheque pending again. The
 * three command bodies only read their arguments, open a connection and pass the current time.
 */
#include "commands/books/cheque_life_cycle.h"

#include <optional>
#include <string>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/books/books_commands.h"
#include "commands/books/cheques.h"
#include "commands/books/transaction_record.h"
#include "ledger/input_checks.h"
#include "ledger/text_limits.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark::books {

namespace {

constexpr const char* kSelectCheque =
    "SELECT kind, party_id, category_id, amount, number, status FROM cheques WHERE id=?1";
constexpr const char* kMarkCleared = "UPDATE cheques SET status='cleared', settled_at=?2 WHERE id=?1";
// The pending guard lives in the statement, so a bounce needs no prior read.
constexpr const char* kMarkBounced =
    "UPDATE cheques SET status='bounced', settled_at=?2 WHERE id=?1 AND status='pending'";
constexpr const char* kSelectParty = "SELECT party_id FROM cheques WHERE id=?1";
constexpr const char* kSelectClearingAccount = "SELECT account_id FROM transactions WHERE cheque_id=?1";
constexpr const char* kDeleteClearing = "DELETE FROM transactions WHERE cheque_id=?1";
constexpr const char* kMarkPending = "UPDATE cheques SET status='pending', settled_at=NULL WHERE id=?1";

constexpr const char* kClearFailed = "ثبت وصول چک ناموفق بود";
constexpr const char* kReopenFailed = "برگرداندن چک ناموفق بود";
constexpr const char* kNotPending = "این چک در جریان نیست";

// The columns kSelectCheque reads, in its column order; the aggregate initialisation below depends
// on that order.
struct StoredCheque {
    std::string kind;
    std::optional<std::int64_t> party_id;
    std::optional<std::int64_t> category_id;
    std::int64_t amount = 0;
    std::string number;
    std::string status;
};

// The money row's kind: a party's cheque moves money to or from the party, any other an income or expense.
const char* clearing_kind(const StoredCheque& cheque) {
    // For example, a received cheque with a party clears as a receipt, and an issued one without a
    // party clears as an expense.
    if (cheque.kind == "received") return cheque.party_id ? "receipt" : "income";
    return cheque.party_id ? "payment" : "expense";
}

// Within the title's limit whatever the number's length, so the row is one a restore takes.
std::string clearing_title(const std::string& number) {
    // An empty number gives a bare title. A longer title is cut to the limit by first_code_points
    // rather than refused.
    const std::string title = number.empty() ? "چک" : "چک شماره " + number;
    return std::string(first_code_points(title, text_limit::transaction_title.most));
}

// Only the first row is read; no row and a null column both answer nullopt.
std::optional<std::int64_t> first_optional_integer(Connection& conn, const char* sql, std::int64_t id) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, id);
    if (!stmt.step()) return std::nullopt;
    return optional_integer_column(stmt, 0);
}

}  // namespace

void record_cheque_clearing(Connection& conn, std::int64_t id, std::int64_t account_id, std::int64_t at,
                            std::int64_t now) {
    // Checked before the transaction opens, so a future date is refused without touching the
    // store.
    check_not_future(at, now);
    WriteTransaction tx(conn, kClearFailed);
    // Refused unless require_active_row finds the account.
    require_active_row(conn, "accounts", account_id, "حساب پیدا نشد");
    const auto cheque = with_db_error(kClearFailed, [&]() -> std::optional<StoredCheque> {
        auto stmt = conn.prepare(kSelectCheque);
        stmt.bind(1, id);
        if (!stmt.step()) return std::nullopt;
        return StoredCheque{text_column(stmt, 0), optional_integer_column(stmt, 1), optional_integer_column(stmt, 2),
                            integer_column(stmt, 3), text_column(stmt, 4),         text_column(stmt, 5)};
    });
    if (!cheque) throw CommandError("چک پیدا نشد");
    // Cleared and bounced cheques are refused here. This read and the writes below share one
    // transaction, so kMarkCleared needs no status guard.
    if (cheque->status != "pending") throw CommandError(kNotPending);
    with_db_error(kClearFailed, [&] {
        Transaction clearing;
        clearing.kind = clearing_kind(*cheque);
        clearing.at = at;
        clearing.amount = cheque->amount;
        clearing.account_id = account_id;
        clearing.category_id = cheque->category_id;
        clearing.party_id = cheque->party_id;
        clearing.title = clearing_title(cheque->number);
        // The cheque_id link is what reopening deletes by, and what the account name in cheque
        // replies reads.
        insert_transaction(conn, clearing, {.invoice_id = std::nullopt, .cheque_id = id}, now);
        // settled_at takes the clearing date `at`, not `now`.
        conn.run(kMarkCleared, id, at);
    });
    tx.commit();
}

void record_cheque_bounce(Connection& conn, std::int64_t id, std::int64_t now) {
    with_db_error("ثبت برگشت چک ناموفق بود", [&] { conn.run(kMarkBounced, id, now); });
    // Exactly one changed row means the cheque was pending and is now bounced.
    if (conn.changes() == 1) return;
    read_cheque_status(conn, id);  // "چک پیدا نشد" for an id no cheque has
    // Reached only for an existing cheque that was already cleared or bounced.
    throw CommandError(kNotPending);
}

void record_cheque_reopening(Connection& conn, std::int64_t id) {
    WriteTransaction tx(conn, kReopenFailed);
    // A pending cheque has nothing to undo. A bounced one has no clearing row, so the delete below
    // removes nothing for it.
    if (read_cheque_status(conn, id) == "pending") throw CommandError("این چک در جریان است");
    const auto [party_id, account_id] = with_db_error(kReopenFailed, [&] {
        return std::pair{first_optional_integer(conn, kSelectParty, id),
                         first_optional_integer(conn, kSelectClearingAccount, id)};
    });
    // The clearing row and the cheque's term move balances: a deactivated account or party stays frozen.
    const std::optional<std::int64_t> accounts[] = {account_id};
    check_row_refs_active(conn, accounts, party_id);
    with_db_error(kReopenFailed, [&] {
        conn.run(kDeleteClearing, id);
        // settled_at goes back to NULL, so a later clearing or bounce writes a fresh date.
        conn.run(kMarkPending, id);
    });
    tx.commit();
}

Reply clear_cheque(const Args& args, App& app) {
    const auto id = args.integer("id");
    const auto account_id = args.integer("accountId");
    const auto at = args.integer("at");
    auto conn = open_active_connection(app.database());
    record_cheque_clearing(conn, id, account_id, at, now_unix_seconds());
    return Reply::null();
}

Reply bounce_cheque(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    record_cheque_bounce(conn, id, now_unix_seconds());
    return Reply::null();
}

Reply reopen_cheque(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    record_cheque_reopening(conn, id);
    return Reply::null();
}

}  // namespace kilomark::books
