#include "commands/books/party_statement.h"

#include "command_error.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "ledger/ledger_sums.h"
#include "reply.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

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

StatementRow read_statement_row(const Statement& stmt) {
    return StatementRow{integer_column(stmt, 0), text_column(stmt, 1),
                        integer_column(stmt, 2), text_column(stmt, 3),
                        text_column(stmt, 4),    integer_column(stmt, 5),
                        0};
}

ordered_json to_json(const StatementRow& row) {
    return ordered_json{{"at", row.at},         {"kind", row.kind},     {"refId", nullable(row.ref_id)},
                        {"number", row.number}, {"title", row.title},   {"amount", row.amount},
                        {"balance", row.balance}};
}

std::vector<StatementRow> party_statement(Connection& conn, std::int64_t party_id) {
    std::vector<StatementRow> rows;
    try {
        auto opening = conn.prepare(kSelectOpening);
        opening.bind(1, party_id);
        opening.step_row();
        // Both columns are read even without an opening balance: a row that cannot be read is refused.
        const std::int64_t amount = integer_column(opening, 0);
        const std::int64_t created_at = integer_column(opening, 1);
        if (amount != 0) rows.push_back(StatementRow{created_at, "opening", std::nullopt, "", "", amount, 0});
    } catch (const SqliteError&) {
        throw CommandError("طرفحساب پیدا نشد");
    }
    const auto listed = read_rows(conn, "خواندن صورتحساب ناموفق بود", kSelectStatement, read_statement_row, {party_id});
    rows.insert(rows.end(), listed.begin(), listed.end());
    std::int64_t balance = 0;
    for (StatementRow& row : rows) row.balance = balance = saturating_add(balance, row.amount);
    return rows;
}

Reply get_party_statement(const Args& args, App& app) {
    const auto party_id = args.integer("partyId");
    auto conn = open_active_connection(app.database());
    ordered_json rows = ordered_json::array();
    for (const StatementRow& row : party_statement(conn, party_id)) rows.push_back(to_json(row));
    return Reply::of(rows);
}

}  // namespace kilomark::books
