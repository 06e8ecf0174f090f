/*
 * Builds a party's running statement as JSON: an opening row when the opening balance is nonzero,
 * then the union of active invoices, paid receipts and payments, and pending cheques. The opening
 * query also serves as the existence check. The write_row lambda holds one running balance for
 * both phases, so the opening row must be written first.
 */
#include "commands/books/party_statement.h"

#include "base/command_error.h"
#include "base/reply.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "ledger/ledger_sums.h"
#include "records/json_text.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// No active filter, so a deactivated party's statement can still be read.
constexpr const char* kSelectOpening = "SELECT opening_balance, created_at FROM parties WHERE id=?1";
// Invoices, money rows and pending cheques of the party; on one date invoices first, then money rows,
// then cheques, then by id.
constexpr const char* kSelectStatement =
    "SELECT at, kind, id, CAST(number AS TEXT), note,\n"
    "  CASE WHEN kind='sale' THEN total_amount ELSE -total_amount END, 0 AS source\n"
    "FROM invoices WHERE party_id=?1 AND status='active'\n"
    "UNION ALL\n"
    "SELECT at, kind, id, '', title, CASE WHEN kind='payment' THEN amount ELSE -amount END, 1\n"
    "FROM transactions WHERE party_id=?1 AND kind IN ('receipt','payment') AND paid=1\n"
    "UNION ALL\n"
    "SELECT created_at, 'cheque_' || kind, id, number, note,\n"
    "  CASE WHEN kind='issued' THEN amount ELSE -amount END, 2\n"
    "FROM cheques WHERE party_id=?1 AND status='pending'\n"
    "ORDER BY 1, 7, 3";

}  // namespace

std::string party_statement_json(Connection& conn, std::int64_t party_id) {
    JsonText out;
    out.begin_array();
    std::int64_t balance = 0;
    const auto write_row = [&](JsonText& to, std::int64_t at, std::string_view kind, std::optional<std::int64_t> ref_id,
                               std::string_view number, std::string_view title, std::int64_t amount) {
        // The amount is added before the row is written, so each balance includes its own row:
        // opening 1000, then a receipt of 300 (amount -300), gives balances 1000 and 700.
        balance = saturating_add(balance, amount);
        to.begin_object();
        to.member("at", at);
        to.member("kind", kind);
        to.member("refId", ref_id);
        to.member("number", number);
        to.member("title", title);
        to.member("amount", amount);
        to.member("balance", balance);
        to.end_object();
    };
    try {
        auto opening = conn.prepare(kSelectOpening);
        opening.bind(1, party_id);
        opening.step_row();
        // Both columns are read even without an opening balance: a row that cannot be read is refused.
        const std::int64_t amount = integer_column(opening, 0);
        const std::int64_t created_at = integer_column(opening, 1);
        // The opening row is dated at the party's creation; a zero opening writes no row, so the
        // statement starts with the first real row.
        if (amount != 0) write_row(out, created_at, "opening", std::nullopt, "", "", amount);
    } catch (const SqliteError&) {
        // Any SqliteError from preparing, stepping or reading the opening row is reported as
        // "party not found".
        throw CommandError("طرفحساب پیدا نشد");
    }
    with_db_error("خواندن صورتحساب ناموفق بود", [&] {
        auto stmt = conn.prepare(kSelectStatement);
        stmt.bind(1, party_id);
        // Each column is read in turn, so a refused one is the first in column order.
        write_rows(stmt, out, [&](JsonText& to, const Statement& row) {
            const std::int64_t at = integer_column(row, 0);
            const std::string_view kind = text_column_view(row, 1);
            // refId is the invoice, transaction or cheque id, depending on the row's source.
            const std::int64_t ref_id = integer_column(row, 2);
            const std::string_view number = text_column_view(row, 3);
            const std::string_view title = text_column_view(row, 4);
            // Example: a purchase of 500 arrives as amount -500 and lowers the running balance.
            write_row(to, at, kind, ref_id, number, title, integer_column(row, 5));
        });
    });
    out.end_array();
    return out.take();
}

Reply get_party_statement(const Args& args, App& app) {
    const auto party_id = args.integer("partyId");
    auto conn = open_active_connection(app.database());
    return Reply::json_written(party_statement_json(conn, party_id));
}

}  // namespace kilomark::books
