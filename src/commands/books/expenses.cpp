/*
 * Handles unpaid expense money rows. A monthly series inserts one expense per date in a single
 * write transaction and tags every row with the first row's id as series_id. Paying sets an unpaid
 * expense paid, with its account and date, in one guarded update. The due list is kept as records
 * keyed by date and id, and is patched after commits rather than rebuilt.
 */
#include "commands/books/expenses.h"

#include <optional>

#include "app/kept_list.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "commands/books/books_commands.h"
#include "commands/books/transaction_record.h"
#include "commands/books/transactions.h"
#include "ledger/input_checks.h"
#include "store/write_transaction.h"

namespace kilomark::books {

namespace {

constexpr const char* kMarkSeries = "UPDATE transactions SET series_id=?1 WHERE id=?2";
// The unpaid expenses are a handful among years of money rows: one plain pass over the table beats walking
// the date index from the shop's first day, a look-up a row, which the planner would take for the order
// and the bound ("+" keeps it off the index). `bench/ui/first_home.sh` measures it (bench/README.md,
// "first home page").
constexpr const char* kDueWhere = "t.kind='expense' AND t.paid=0 AND +t.at<?1";
// Caps both the due list's query and its kept records.
constexpr std::size_t kMostDue = 500;
const std::string kDueTail = std::string(kDueWhere) + " ORDER BY t.at+0, t.id LIMIT " + std::to_string(kMostDue);
// One of them, by id.
const std::string kOneDue = transaction_select_head() + "t.id=?2 AND " + kDueWhere;
// The guard makes a second payment, a non-expense id or an unknown id change nothing, which
// record_expense_payment turns into a refusal.
constexpr const char* kPayExpense =
    "UPDATE transactions SET paid=1, account_id=?2, at=?3 WHERE id=?1 AND kind='expense' AND paid=0";

constexpr const char* kSeriesFailed = "ثبت هزینه ماهانه ناموفق بود";
// At most 120 dates per series; an empty list is refused as well.
constexpr std::size_t kMaxSeriesRows = 120;

}  // namespace

std::int64_t insert_expense_series(Connection& conn, const Transaction& row, std::span<const std::int64_t> dates,
                                   std::int64_t now) {
    if (row.kind != "expense") throw CommandError("فقط هزینه میتواند ماهانه تکرار شود");
    if (dates.empty() || dates.size() > kMaxSeriesRows) throw CommandError("بازه تکرار ماهانه نامعتبر است");
    WriteTransaction tx(conn, kSeriesFailed);
    std::optional<std::int64_t> series_id;
    for (const std::int64_t date : dates) {
        Transaction copy = row;
        copy.id.reset();
        copy.at = date;
        // A copy is paid only when the input is paid and within_date_slack accepts its date
        // against now; otherwise it is saved unpaid.
        copy.paid = row.paid && within_date_slack(date, now);
        const std::int64_t id = write_transaction(conn, copy, now);
        // The first row's id names the series and is tagged on that row too. For dates written as
        // ids 41, 42 and 43, all three get series_id 41, and the answer is 3.
        if (!series_id) series_id = id;
        with_db_error(kSeriesFailed, [&] { conn.run(kMarkSeries, *series_id, id); });
    }
    // Nothing is committed until every row is written and tagged; a refused row throws before the
    // commit.
    tx.commit();
    return static_cast<std::int64_t>(dates.size());
}

void record_expense_payment(Connection& conn, std::int64_t id, std::int64_t account_id, std::int64_t at,
                            std::int64_t now) {
    // No write transaction: the two checks and the one update each stand alone.
    check_not_future(at, now);
    require_active_row(conn, "accounts", account_id, "حساب پیدا نشد");
    with_db_error("ثبت پرداخت ناموفق بود", [&] { conn.run(kPayExpense, id, account_id, at); });
    if (conn.changes() == 0) throw CommandError("هزینه پرداختنشدهای با این مشخصات پیدا نشد");
}

Reply add_monthly_expenses(const Args& args, App& app) {
    const Transaction input = args.record("input", read_transaction);
    const auto dates = args.integers("dates");
    auto conn = open_active_connection(app.database());
    return Reply::of(json(insert_expense_series(conn, input, dates, now_unix_seconds())));
}

namespace {

// One unpaid expense's record in the list, by date, then id; it shows the names of its accounts,
// category, party and invoice.
KeptRecordPtr due_expense_record(std::string text) {
    // The text is the row as write_transaction_row wrote it. Its id names the record's group and,
    // together with at, forms its sort key.
    const auto value = json::parse(text);
    const std::int64_t id = value.at("id").get<std::int64_t>();
    KeptRecord record{.group = id, .key = {.a = value.at("at").get<std::int64_t>(), .b = id}, .text = std::move(text)};
    for (const auto& [key, table] : {std::pair{"accountId", "accounts"}, std::pair{"toAccountId", "accounts"},
                                     std::pair{"categoryId", "categories"}, std::pair{"partyId", "parties"},
                                     std::pair{"invoiceId", "invoices"}}) {
        // Only ids sent as integers are recorded; a null reference shows no name.
        if (value.at(key).is_number_integer()) record.shows.push_back({table, value.at(key).get<std::int64_t>()});
    }
    return kept_record(std::move(record));
}

}  // namespace

// Read again: the money rows a commit changed and those that show a name it changed.
Reply list_due_expenses(const Args& args, App& app) {
    const auto until = args.integer("until");
    return with_db_error("خواندن تراکنشها ناموفق بود", [&] {
        auto kept = kept_part(
            app, app.kept_answers().due_expenses, until,
            [&](Connection& conn) {
                return KeptRecords(query_records(conn, transaction_select_head() + kDueTail, {until}, write_transaction_row,
                                                 due_expense_record),
                                   kMostDue);
            },
            [&](ListRead& reads, const KeptRecords& records, const Touched& touched) {
                // Each group is one money row's id, so patching re-reads exactly those rows by id.
                std::set<std::int64_t> groups = touched.changed("transactions");
                groups.merge(records.groups_showing(touched, {"accounts", "categories", "parties", "invoices"}));
                return patch_groups(reads, records, groups, [&](Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
                    // kOneDue binds until as ?1 and the id as ?2. A row that is now paid, dated
                    // later or gone answers no record.
                    for (auto& record : query_records(conn, kOneDue, {until, id}, write_transaction_row, due_expense_record)) {
                        into.push_back(std::move(record));
                    }
                });
            });
        return kept_records_reply(std::move(kept), app.kept_answers().versions.due_expenses);
    });
}

Reply pay_expense(const Args& args, App& app) {
    const auto id = args.integer("id");
    const auto account_id = args.integer("accountId");
    const auto at = args.integer("at");
    auto conn = open_active_connection(app.database());
    record_expense_payment(conn, id, account_id, at, now_unix_seconds());
    return Reply::null();
}

}  // namespace kilomark::books
