#include "commands/books/parties.h"

#include "clock.h"
#include "command_error.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "commands/books/party_balances.h"
#include "kept_list.h"
#include "json_text.h"
#include "ledger/ledger_sums.h"
#include "ledger/text_limits.h"
#include "row_text.h"
#include "sqlite/column_reads.h"
#include "text.h"

namespace kilomark::books {

namespace {

const std::string kUpdateParty = update_sql(kPartyRecord, "parties", "id=:id AND active=1");
const std::string kInsertParty = insert_sql(kPartyRecord, "parties", {"created_at"});
const std::string kSelectParties =
    "SELECT " + select_list(kPartyRecord) + "\nFROM parties p WHERE p.active=1 ORDER BY p.name, p.id";
// The same list with the balance left out (0): it is summed from three scans instead.
const std::string kSelectPartiesWithoutBalance =
    "SELECT " + select_list(kPartyRecord, {{"balance", "0"}}) + "\nFROM parties p WHERE p.active=1 ORDER BY p.name, p.id";
constexpr const char* kHasPendingCheque =
    "SELECT EXISTS(SELECT 1 FROM cheques WHERE party_id=?1 AND status='pending')";
constexpr const char* kDeactivateParty = "UPDATE parties SET active=0 WHERE id=?1";

constexpr const char* kDeleteFailed = "حذف طرفحساب ناموفق بود";
// Deleted parties count: deleting one again is no fault.
constexpr const char* kPartyExists = "SELECT EXISTS(SELECT 1 FROM parties WHERE id=?1)";

// A balance the three scans cannot give (it leaves 64 bits): the list is then read with the expression.
struct BalanceNotSummed {};

}  // namespace

std::string phone_digits(std::string_view phone) {
    // UTF-8 never uses the bytes of '0'..'9' inside another character, so a byte filter keeps exactly
    // the characters U+0030..U+0039.
    std::string digits;
    for (const char c : phone) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

std::int64_t write_party(Connection& conn, const Party& party, std::int64_t created_at) {
    Party saved = party;
    saved.name = check_length(require_name(party.name, "نام طرفحساب"), text_limit::party_name);
    if (party.kind != "customer" && party.kind != "supplier") throw CommandError("نوع طرفحساب را انتخاب کنید");
    check_opening_balance(party.opening_balance, "مانده اولیه");
    saved.phone = check_length(phone_digits(party.phone), text_limit::party_phone);
    saved.address = trimmed_within(party.address, text_limit::party_address);
    saved.note = trimmed_within(party.note, text_limit::party_note);
    return with_db_error("ذخیره طرفحساب ناموفق بود", [&]() -> std::int64_t {
        if (party.id) {
            prepare_record(conn, kUpdateParty, saved, kPartyRecord).step();
            if (conn.changes() == 0) throw CommandError("طرفحساب پیدا نشد");
            return *party.id;
        }
        prepare_record(conn, kInsertParty, saved, kPartyRecord).bind(":created_at", created_at).step();
        return conn.last_insert_rowid();
    });
}

std::string party_list_json(Connection& conn) {
    return with_db_error("خواندن طرفحسابها ناموفق بود", [&] {
        if (const auto sums = summed_party_sums(conn)) {
            JsonText out;
            // The ten-year shop's parties (`list_parties` in `bench/run.sh`) fit in the room reserved up
            // front, which spares the copies of a growing text; room never written costs no memory.
            out.text().reserve(4 << 20);
            auto stmt = conn.prepare(kSelectPartiesWithoutBalance);
            out.begin_array();
            try {
                write_rows(stmt, out, [&](JsonText& to, const Statement& row) {
                    Party party = read_row(row, kPartyRecord);
                    const auto balance = summed_balance(party.opening_balance, *sums, *party.id);
                    // The expression answers from here on: this row's balance is its first refused read,
                    // ahead of any later row's.
                    if (!balance) throw BalanceNotSummed{};
                    party.balance = *balance;
                    write_record(to, party, kPartyRecord);
                });
                out.end_array();
                return out.take();
            } catch (const BalanceNotSummed&) {
            }
        }
        JsonText out;
        auto stmt = conn.prepare(kSelectParties);
        out.begin_array();
        write_rows(stmt, out, [](JsonText& to, const Statement& row) { write_row(to, row, kPartyRecord); });
        out.end_array();
        return out.take();
    });
}

void deactivate_party(Connection& conn, std::int64_t id) {
    const auto ask = [&](const char* sql) {
        return with_db_error(kDeleteFailed, [&] {
            auto stmt = conn.prepare(sql);
            stmt.bind(1, id);
            stmt.step_row();
            return boolean_column(stmt, 0);
        });
    };
    if (!ask(kPartyExists)) throw CommandError("طرفحساب پیدا نشد");
    const bool pending = ask(kHasPendingCheque);
    if (pending) throw CommandError("این طرفحساب چک در جریان دارد");
    if (party_balance(conn, id) != 0) throw CommandError("مانده این طرفحساب صفر نیست؛ ابتدا حساب را تسویه کنید");
    with_db_error(kDeleteFailed, [&] { conn.run(kDeactivateParty, id); });
}

Reply list_parties(const Args&, App& app) {
    return kept_list_reply(app, app.kept_answers().parties, app.kept_answers().versions.parties, [](Connection& conn) { return party_list_json(conn); });
}

Reply save_party(const Args& args, App& app) {
    const Party input = args.record("input", read_party);
    auto conn = open_active_connection(app.database());
    return Reply::of(json(write_party(conn, input, now_unix_seconds())));
}

Reply delete_party(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    deactivate_party(conn, id);
    return Reply::null();
}

}  // namespace kilomark::books
