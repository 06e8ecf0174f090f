/*
 * Checks, saves, lists and deletes the rows of the transactions table, and provides the three
 * command handlers, each of which opens the active connection and calls these functions.
 * write_transaction sends a row through check_kind_rules, which decides which references the row
 * keeps, and then updates the row by id or inserts it. check_transaction_editable is the shared
 * guard: an edit runs it, and remove_transaction runs it on the chosen row and again on every
 * later row of a series before one delete statement removes them. Listing adds a WHERE tail to
 * transaction_select_head and passes 1 << 20 on to rows_json.
 */
#include "commands/books/transactions.h"

#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/books/books_commands.h"
#include "ledger/input_checks.h"
#include "ledger/text_limits.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// Built once during static initialisation from kTransactionRecord, the same description
// prepare_record binds from, so the named fields in the statement and the values bound to them
// stay in step.
const std::string kUpdateTransaction = update_sql(kTransactionRecord, "transactions", "id=:id");
// Selects only what the guard needs: the kind it answers, the invoice and cheque links it refuses,
// and the account and party ids it checks are active. The column order must match StoredRow.
constexpr const char* kSelectGuard =
    "SELECT kind, invoice_id, cheque_id, account_id, to_account_id, party_id FROM transactions WHERE id=?1";
// A half-open range, at >= from and at < to, newest first. The id settles the order of rows with
// the same time.
constexpr const char* kListTail = "t.at>=?1 AND t.at<?2 ORDER BY t.at DESC, t.id DESC LIMIT 5000";
constexpr const char* kSelectSeries = "SELECT series_id FROM transactions WHERE id=?1";
// "Later" means a larger id, not a later date. The row itself is left out because the guard has
// already checked it.
constexpr const char* kSelectLaterInSeries = "SELECT id FROM transactions WHERE series_id=?1 AND id>?2";
// Uses >= so the chosen row is deleted along with the later ones.
constexpr const char* kDeleteFromSeries = "DELETE FROM transactions WHERE series_id=?1 AND id>=?2";
constexpr const char* kDeleteTransaction = "DELETE FROM transactions WHERE id=?1";

constexpr const char* kDeleteFailed = "حذف تراکنش ناموفق بود";

// What a row stores once its kind's rules have passed: references the kind does not use are dropped.
struct CheckedRefs {
    std::optional<std::int64_t> account_id;
    std::optional<std::int64_t> to_account_id;
    std::optional<std::int64_t> category_id;
    std::optional<std::int64_t> party_id;
    // Stays true for every kind except an unpaid expense, so an edit saves paid as true for
    // income, receipts, payments and transfers, whatever the input held.
    bool paid = true;
};

// Each branch keeps only the references its kind requires, and every failed rule throws
// CommandError, so nothing is written. For example, a transfer from account 3 to account 3 passes
// both require_account calls and then fails the equality check. An unknown kind is refused only
// after the calendar check.
CheckedRefs check_kind_rules(Connection& conn, const Transaction& row, std::int64_t now) {
    CheckedRefs refs;
    check_calendar_date(row.at);  // an expense entered ahead may carry any date of the calendar
    if (row.kind == "income") {
        check_not_future(row.at, now);
        refs.account_id = require_account(conn, row.account_id, "حساب");
        refs.category_id = check_category_kind(conn, row.category_id, "income");
    } else if (row.kind == "expense") {
        refs.category_id = check_category_kind(conn, row.category_id, "expense");
        // The category is checked before this early return. The future-date check and the account
        // are skipped only for an unpaid expense.
        if (!row.paid) {
            refs.paid = false;  // entered ahead: no account, any date
            return refs;
        }
        check_not_future(row.at, now);
        refs.account_id = require_account(conn, row.account_id, "حساب");
    } else if (row.kind == "receipt" || row.kind == "payment") {
        check_not_future(row.at, now);
        refs.account_id = require_account(conn, row.account_id, "حساب");
        // A receipt or payment needs a party given and active. The party is copied only after both
        // checks pass.
        if (!row.party_id) throw CommandError("طرفحساب را انتخاب کنید");
        require_active_row(conn, "parties", *row.party_id, "طرفحساب پیدا نشد");
        refs.party_id = row.party_id;
    } else if (row.kind == "transfer") {
        check_not_future(row.at, now);
        refs.account_id = require_account(conn, row.account_id, "حساب مبدأ");
        refs.to_account_id = require_account(conn, row.to_account_id, "حساب مقصد");
        if (refs.account_id == refs.to_account_id) throw CommandError("حساب مبدأ و مقصد یکی است");
    } else {
        throw CommandError("نوع تراکنش نامعتبر است");
    }
    return refs;
}

// Holds one row read by the guard, with fields in the column order of kSelectGuard.
struct StoredRow {
    std::string kind;
    std::optional<std::int64_t> invoice_id, cheque_id, account_id, to_account_id, party_id;
};

}  // namespace

// Checks run in this order: amount, kind rules, trimming, and then, for an edit, the guard. The
// database is written only after all of them.
std::int64_t write_transaction(Connection& conn, const Transaction& row, std::int64_t now) {
    check_positive_amount(row.amount, "مبلغ");
    const CheckedRefs refs = check_kind_rules(conn, row, now);
    // The copy keeps the caller's fields but replaces the references with the checked ones. For
    // example, an income that arrives with a party_id or to_account_id is stored without them.
    Transaction saved = row;
    saved.account_id = refs.account_id;
    saved.to_account_id = refs.to_account_id;
    saved.category_id = refs.category_id;
    saved.party_id = refs.party_id;
    saved.paid = refs.paid;
    saved.title = trimmed_within(row.title, text_limit::transaction_title);
    saved.note = trimmed_within(row.note, text_limit::transaction_note);
    // The guard refuses invoice payments, cheque clearings and rows with inactive references.
    // Comparing its answer with the new kind stops a row from changing kind, such as an income
    // turning into an expense.
    if (row.id) {
        if (check_transaction_editable(conn, *row.id) != row.kind) throw CommandError("نوع تراکنش قابل تغییر نیست");
    }
    return with_db_error("ذخیره تراکنش ناموفق بود", [&]() -> std::int64_t {
        if (row.id) {
            // The guard above has already found this id, so the update targets an existing row and
            // the id given is the answer.
            prepare_record(conn, kUpdateTransaction, saved, kTransactionRecord).step();
            return *row.id;
        }
        return insert_transaction(conn, saved, {}, now);
    });
}

// Reads the row, then refuses in this order: missing, invoice link, cheque link, and inactive
// accounts or party. It answers the stored kind.
std::string check_transaction_editable(Connection& conn, std::int64_t id) {
    const auto stored = with_db_error("خواندن تراکنش ناموفق بود", [&]() -> std::optional<StoredRow> {
        auto stmt = conn.prepare(kSelectGuard);
        stmt.bind(1, id);
        if (!stmt.step()) return std::nullopt;
        return StoredRow{text_column(stmt, 0),          optional_integer_column(stmt, 1), optional_integer_column(stmt, 2),
                         optional_integer_column(stmt, 3), optional_integer_column(stmt, 4), optional_integer_column(stmt, 5)};
    });
    if (!stored) throw CommandError("تراکنش پیدا نشد");
    if (stored->invoice_id) throw CommandError("این ردیف پرداخت یک فاکتور است؛ برای حذف آن، فاکتور را باطل کنید");
    if (stored->cheque_id) throw CommandError("این ردیف از وصول یک چک آمده است؛ آن را از صفحه چکها برگردانید");
    // The second account is set only for transfers, so other kinds pass an empty value in its
    // place.
    const std::optional<std::int64_t> accounts[] = {stored->account_id, stored->to_account_id};
    check_row_refs_active(conn, accounts, stored->party_id);
    return stored->kind;
}

std::string transaction_list_json(Connection& conn, std::string_view tail, std::initializer_list<std::int64_t> values) {
    // A busy month runs to about 600 KB.
    return rows_json(conn, "خواندن تراکنشها ناموفق بود", transaction_select_head() + std::string(tail), values,
                     write_transaction_row, 1 << 20);
}

// The guard runs before anything else, even when only one row is deleted. The series read below
// relies on it, because step_row expects the row to exist.
void remove_transaction(Connection& conn, std::int64_t id, bool following) {
    check_transaction_editable(conn, id);
    const auto series_id = with_db_error(kDeleteFailed, [&] {
        auto stmt = conn.prepare(kSelectSeries);
        stmt.bind(1, id);
        stmt.step_row();
        return optional_integer_column(stmt, 0);
    });
    // A row with no series is deleted alone even when following was asked for.
    if (!following || !series_id) {
        with_db_error(kDeleteFailed, [&] { conn.run(kDeleteTransaction, id); });
        return;
    }
    const auto later_ids = with_db_error(kDeleteFailed, [&] {
        auto stmt = conn.prepare(kSelectLaterInSeries);
        stmt.bind_all(*series_id, id);
        std::vector<std::int64_t> ids;
        while (stmt.step()) ids.push_back(integer_column(stmt, 0));
        return ids;
    });
    // Every later row must pass the guard before anything is deleted, so one uneditable row stops
    // the whole deletion. For example, in a series of rows 10, 11 and 12, deleting 11 with
    // following removes 11 and 12 and keeps 10.
    for (const std::int64_t later : later_ids) check_transaction_editable(conn, later);
    // One statement: the rows go all together or not at all.
    with_db_error(kDeleteFailed, [&] { conn.run(kDeleteFromSeries, *series_id, id); });
}

// The range is half-open: from is included and to is not.
Reply list_transactions(const Args& args, App& app) {
    const auto from = args.integer("from");
    const auto to = args.integer("to");
    auto conn = open_active_connection(app.database());
    return Reply::json_written(transaction_list_json(conn, kListTail, {from, to}));
}

// Answers the saved id as JSON. The current clock time sets the date bound and, on insert, the
// creation time.
Reply save_transaction(const Args& args, App& app) {
    const Transaction input = args.record("input", read_transaction);
    auto conn = open_active_connection(app.database());
    return Reply::of(json(write_transaction(conn, input, now_unix_seconds())));
}

// Answers null once the row, or its series, is deleted.
Reply delete_transaction(const Args& args, App& app) {
    const auto id = args.integer("id");
    const auto following = args.boolean("following");
    auto conn = open_active_connection(app.database());
    remove_transaction(conn, id, following);
    return Reply::null();
}

}  // namespace kilomark::books
