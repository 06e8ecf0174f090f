/*
 * Validates, saves, reads, lists and deletes cheques. write_cheque checks the kind, amount, due
 * date and party or category, then checks that an edited cheque is still pending. It then runs
 * either an update guarded on id, kind and pending status, or an insert with created_at. Reads and
 * deletes refuse an unknown id through read_cheque_status. Both lists append a tail to
 * cheque_select_head, and the due list is served through the app's kept answers.
 */
#include "commands/books/cheques.h"

#include "app/kept_list.h"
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

// No active filter here: a category only has to exist with the kind the cheque's kind allows.
constexpr const char* kCategoryOfKind = "SELECT EXISTS(SELECT 1 FROM categories WHERE id=?1 AND kind=?2)";
const std::string kUpdateCheque = update_sql(kChequeRecord, "cheques", "id=:id AND kind=:kind AND status='pending'");
// The extra column is bound by name as :created_at in write_cheque.
const std::string kInsertCheque = insert_sql(kChequeRecord, "cheques", {"created_at"});
constexpr const char* kSelectStatus = "SELECT status FROM cheques WHERE id=?1";
// The status guard repeats the check remove_cheque makes first, so a cheque cleared between the
// two is still kept.
constexpr const char* kDeleteCheque = "DELETE FROM cheques WHERE id=?1 AND status!='cleared'";
// Pending first by due date; then cleared and bounced together, latest due date first.
constexpr const char* kListTail =
    "1 ORDER BY c.status!='pending', CASE WHEN c.status='pending' THEN c.due_at ELSE -c.due_at END, c.id LIMIT 2000";
// Starts with a condition because the head ends in WHERE (the full list's tail starts with 1 for
// the same reason). Due means strictly before `until`.
constexpr const char* kDueTail = "c.status='pending' AND c.due_at<?1 ORDER BY c.due_at, c.id LIMIT 500";

constexpr const char* kSaveFailed = "ذخیره چک ناموفق بود";

// The category a received cheque may stand for is an income, an issued one's an expense.
const char* category_kind_of(const std::string& cheque_kind) {
    if (cheque_kind == "received") return "income";
    if (cheque_kind == "issued") return "expense";
    // Any other kind is refused here, before anything else on the save is checked.
    throw CommandError("نوع چک نامعتبر است");
}

// On a save a party drops the category; without one the category must be of the right kind.
std::optional<std::int64_t> checked_category(Connection& conn, const Cheque& cheque, const char* category_kind) {
    // With a party, the cheque belongs to the party: the party must pass require_active_row, and
    // any sent category is dropped.
    if (cheque.party_id) {
        require_active_row(conn, "parties", *cheque.party_id, "طرفحساب پیدا نشد");
        return std::nullopt;
    }
    // A cheque with neither a party nor a category is allowed and is saved with neither.
    if (!cheque.category_id) return std::nullopt;
    const bool exists = with_db_error(kSaveFailed, [&] {
        auto stmt = conn.prepare(kCategoryOfKind);
        stmt.bind_all(*cheque.category_id, category_kind);
        stmt.step_row();
        return boolean_column(stmt, 0);
    });
    if (!exists) throw CommandError("دسته پیدا نشد");
    return cheque.category_id;
}

}  // namespace

std::int64_t write_cheque(Connection& conn, const Cheque& cheque, std::int64_t created_at) {
    const char* category_kind = category_kind_of(cheque.kind);
    check_positive_amount(cheque.amount, "مبلغ چک");
    check_calendar_date(cheque.due_at);
    const auto category_id = checked_category(conn, cheque, category_kind);
    // Read separately, so an edit of a cleared or bounced cheque gets its own message rather than
    // the kind error below.
    if (cheque.id && read_cheque_status(conn, *cheque.id) != "pending") {
        throw CommandError("فقط چک در جریان قابل ویرایش است");
    }
    Cheque saved = cheque;
    saved.category_id = category_id;
    // Each text field goes through trimmed_within with its own limit.
    saved.number = trimmed_within(cheque.number, text_limit::cheque_number);
    saved.bank = trimmed_within(cheque.bank, text_limit::cheque_bank);
    saved.note = trimmed_within(cheque.note, text_limit::cheque_note);
    return with_db_error(kSaveFailed, [&]() -> std::int64_t {
        if (cheque.id) {
            prepare_record(conn, kUpdateCheque, saved, kChequeRecord).step();
            // The status was pending a moment ago, so what failed the guard is the kind.
            if (conn.changes() == 0) throw CommandError("نوع چک (دریافتی یا پرداختی) قابل تغییر نیست");
            return *cheque.id;
        }
        // status and settled_at are marked Saved::never, so their sent values are not written;
        // created_at is the caller's time.
        prepare_record(conn, kInsertCheque, saved, kChequeRecord).bind(":created_at", created_at).step();
        return conn.last_insert_rowid();
    });
}

std::string read_cheque_status(Connection& conn, std::int64_t id) {
    const auto status = with_db_error("خواندن چک ناموفق بود", [&]() -> std::optional<std::string> {
        auto stmt = conn.prepare(kSelectStatus);
        stmt.bind(1, id);
        if (!stmt.step()) return std::nullopt;
        return text_column(stmt, 0);
    });
    // An id with no row is refused here; every caller relies on this to turn a missing cheque into
    // an error.
    if (!status) throw CommandError("چک پیدا نشد");
    return *status;
}

std::string cheque_list_json(Connection& conn, std::string_view tail, std::initializer_list<std::int64_t> values) {
    // The longest list (2000 cheques) runs to about 540 KB.
    return rows_json(conn, "خواندن چکها ناموفق بود", cheque_select_head() + std::string(tail), values,
                     write_cheque_row, 1 << 20);
}

void remove_cheque(Connection& conn, std::int64_t id) {
    if (read_cheque_status(conn, id) == "cleared") {
        throw CommandError("این چک وصول شده است؛ ابتدا وصول آن را برگردانید");
    }
    with_db_error("حذف چک ناموفق بود", [&] { conn.run(kDeleteCheque, id); });
}

// Uses the always-true tail and reads up to 2000 cheques anew on each call, without the kept
// answers.
Reply list_cheques(const Args&, App& app) {
    auto conn = open_active_connection(app.database());
    return Reply::json_written(cheque_list_json(conn, kListTail, {}));
}

// Read again after a commit that touched a cheque (or a money row of one) or changed a name it shows.
Reply list_due_cheques(const Args& args, App& app) {
    const auto until = args.integer("until");
    return kept_text_reply(app, app.kept_answers().due_cheques, app.kept_answers().versions.due_cheques, until,
                           {"cheques"}, {"parties", "categories", "accounts"},
                           [&](Connection& conn) { return cheque_list_json(conn, kDueTail, {until}); });
}

Reply save_cheque(const Args& args, App& app) {
    const Cheque input = args.record("input", read_cheque);
    auto conn = open_active_connection(app.database());
    return Reply::of(json(write_cheque(conn, input, now_unix_seconds())));
}

Reply delete_cheque(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    remove_cheque(conn, id);
    return Reply::null();
}

}  // namespace kilomark::books
