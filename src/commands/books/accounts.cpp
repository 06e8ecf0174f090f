/*
 * Saves, lists and removes cash and bank accounts. write_account checks a save's fields before it
 * touches the database. remove_account deletes an account no transaction names and deactivates a
 * named one only when its balance is zero. list_accounts serves a kept list: each account is one
 * record, grouped by its id, that keeps its balance in basis[0]. After a commit, only the accounts
 * that commit touched are read again, and an account whose money rows alone changed has its kept
 * balance moved instead of summed again.
 */
#include "commands/books/accounts.h"

#include "app/kept_list.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "ledger/ledger_sums.h"
#include "ledger/text_limits.h"
#include "records/json_text.h"
#include "records/row_queries.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// The WHERE updates only an active account, so an inactive or missing id changes no row, which
// write_account reports as not found.
const std::string kUpdateAccount = update_sql(kAccountRecord, "accounts", "id=:id AND active=1");
const std::string kInsertAccount = insert_sql(kAccountRecord, "accounts", {"created_at"});
const std::string kSelectAccounts =
    "SELECT " + select_list(kAccountRecord) + "\nFROM accounts a WHERE a.active=1 ORDER BY a.kind='bank', a.id";
const std::string kOneAccount = "SELECT " + select_list(kAccountRecord) + "\nFROM accounts a WHERE a.active=1 AND a.id=?1";
// The same with the balance left out (0), for a balance moved from the one kept.
const std::string kOneAccountWithoutBalance =
    "SELECT " + select_list(kAccountRecord, {{"balance", "0"}}) + "\nFROM accounts a WHERE a.active=1 AND a.id=?1";
// A kept balance is moved rather than summed again only this far from the 64-bit limits: the sum's
// own running total, in the expression's order, stays far inside them too.
constexpr std::int64_t kMovedBalanceBound = std::int64_t{1} << 60;
// Counts the active accounts other than this one: 0 means that removing it would leave no active
// account.
constexpr const char* kCountOtherActive = "SELECT COUNT(*) FROM accounts WHERE active=1 AND id!=?1";
// Either column naming the account counts as a reference that keeps its row from being deleted.
constexpr const char* kIsReferenced =
    "SELECT EXISTS(SELECT 1 FROM transactions WHERE account_id=?1 OR to_account_id=?1)";
constexpr const char* kDeleteAccount = "DELETE FROM accounts WHERE id=?1";
constexpr const char* kDeactivateAccount = "UPDATE accounts SET active=0 WHERE id=?1";

constexpr const char* kSaveFailed = "ذخیره حساب ناموفق بود";
constexpr const char* kDeleteFailed = "حذف حساب ناموفق بود";

// Binds the id as ?1 and answers the first column of the one row; for kIsReferenced's EXISTS that
// is 0 or 1.
std::int64_t read_count(Connection& conn, const char* sql, std::int64_t id) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, id);
    stmt.step_row();
    return integer_column(stmt, 0);
}

}  // namespace

std::int64_t write_account(Connection& conn, const Account& account, std::int64_t created_at) {
    Account saved = account;
    // The saved copy carries the trimmed, length-checked name and note; the id, kind and opening
    // balance go on as sent, once checked.
    saved.name = check_length(require_name(account.name, "نام حساب"), text_limit::account_name);
    if (account.kind != "cash" && account.kind != "bank") throw CommandError("نوع حساب را انتخاب کنید");
    check_opening_balance(account.opening_balance, "موجودی اولیه");
    saved.note = trimmed_within(account.note, text_limit::account_note);
    return with_db_error(kSaveFailed, [&]() -> std::int64_t {
        // With an id the row is updated and that id is answered; without one a row is inserted
        // with created_at and SQLite's new rowid is answered.
        if (account.id) {
            prepare_record(conn, kUpdateAccount, saved, kAccountRecord).step();
            if (conn.changes() == 0) throw CommandError("حساب پیدا نشد");
            return *account.id;
        }
        prepare_record(conn, kInsertAccount, saved, kAccountRecord).bind(":created_at", created_at).step();
        return conn.last_insert_rowid();
    });
}

std::vector<Account> query_accounts(Connection& conn) {
    return read_rows(conn, "خواندن حسابها ناموفق بود", kSelectAccounts, read_account_row);
}

void remove_account(Connection& conn, std::int64_t id) {
    // The order matters: the last active account is refused even when unused, an account no
    // transaction names is deleted outright, and a named one becomes an inactive row only when its
    // balance is zero.
    const auto others = with_db_error(kDeleteFailed, [&] { return read_count(conn, kCountOtherActive, id); });
    if (others == 0) throw CommandError("دستکم یک حساب باید بماند");
    const bool referenced = with_db_error(kDeleteFailed, [&] { return read_count(conn, kIsReferenced, id) != 0; });
    if (!referenced) {
        with_db_error(kDeleteFailed, [&] { conn.run(kDeleteAccount, id); });
        return;
    }
    if (account_balance(conn, id) != 0) {
        throw CommandError("موجودی این حساب صفر نیست؛ ابتدا آن را به حساب دیگری انتقال دهید");
    }
    with_db_error(kDeleteFailed, [&] { conn.run(kDeactivateAccount, id); });
}

namespace {

// One account's record in the list: cash before bank, then by id.
KeptRecordPtr account_record(const Account& account) {
    JsonText out;
    write_account(out, account);
    KeptRecord record{.group = *account.id, .key = {.a = account.kind == "bank", .b = *account.id}, .text = out.take()};
    // basis[0] holds the balance that a later commit's money rows can move without summing them
    // again.
    record.basis[0] = account.balance;
    return kept_record(std::move(record));
}

std::vector<KeptRecordPtr> account_records(Connection& conn) {
    std::vector<KeptRecordPtr> records;
    for (const Account& account : query_accounts(conn)) records.push_back(account_record(account));
    return records;
}

void read_account_record(Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
    read_one_record(conn, kOneAccount, id, into, [](const Statement& row) { return account_record(read_account_row(row)); });
}

// An account whose money rows alone were written: its row read again and its kept balance moved by
// what they added, instead of summing every money row of the account again. False when it cannot be.
bool read_moved_account(Connection& conn, const KeptRecords& kept, std::int64_t id, std::int64_t moved,
                        std::vector<KeptRecordPtr>& into) {
    // The kept record whose group is this id supplies the old balance; when there is none the
    // answer is false and the caller reads the account whole.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].group() != id) continue;
        std::int64_t balance = 0;
        // For example, a kept 1000 moved by -250 gives 750. An int64 overflow, or an old or new
        // balance beyond ±2^60, answers false instead.
        if (__builtin_add_overflow(kept[i].basis()[0], moved, &balance)) return false;
        if (balance > kMovedBalanceBound || balance < -kMovedBalanceBound) return false;
        if (kept[i].basis()[0] > kMovedBalanceBound || kept[i].basis()[0] < -kMovedBalanceBound) return false;
        // The row comes back with a balance of 0 from the query and is then given the moved
        // balance, so no money rows are summed.
        read_one_record(conn, kOneAccountWithoutBalance, id, into, [&](const Statement& row) {
            Account account = read_account_row(row);
            account.balance = balance;
            return account_record(account);
        });
        return true;
    }
    return false;
}

}  // namespace

// Read again: the accounts a commit changed, and those its money rows refer to, whose balance moves by
// those rows' terms.
Reply list_accounts(const Args&, App& app) {
    // The first function builds every record from scratch; the second patches only the groups of
    // the ids the commit touched.
    return with_db_error("خواندن حسابها ناموفق بود", [&] {
        auto kept = kept_part(
            app, app.kept_answers().accounts, 0, [](Connection& conn) { return KeptRecords(account_records(conn)); },
            [](ListRead& reads, const KeptRecords& records, const Touched& touched) {
                const auto& moves = touched.balance_moves();
                const std::set<std::int64_t>& changed = touched.changed("accounts");
                return patch_groups(reads, records, touched.touched("accounts"),
                                    [&](Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
                                        // An account whose own row changed, or any read without
                                        // balance moves, is read whole; an account absent from the
                                        // moves moves by 0.
                                        if (!changed.contains(id) && moves) {
                                            const auto move = moves->find(id);
                                            if (read_moved_account(conn, records, id, move == moves->end() ? 0 : move->second, into)) return;
                                        }
                                        read_account_record(conn, id, into);
                                    });
            });
        return kept_records_reply(std::move(kept), app.kept_answers().versions.accounts);
    });
}

Reply save_account(const Args& args, App& app) {
    // Answers the saved account's id as JSON; the current time reaches the row only on an insert.
    const Account input = args.record("input", read_account);
    auto conn = open_active_connection(app.database());
    return Reply::of(json(write_account(conn, input, now_unix_seconds())));
}

Reply delete_account(const Args& args, App& app) {
    // Answers null once the account is deleted or deactivated; a refusal arrives as a
    // CommandError.
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    remove_account(conn, id);
    return Reply::null();
}

}  // namespace kilomark::books
