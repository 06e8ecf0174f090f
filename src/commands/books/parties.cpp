/*
 * Validates and stores parties, lists the active ones with their balances, and deactivates them.
 * write_party checks and normalises every field before it runs a single UPDATE or INSERT.
 * party_records first tries balances summed in code from three scans, and falls back to the SQL
 * balance expression when any sum cannot be used. list_parties hands that list builder and the
 * one-row reader read_party_record to the kept-answers cache. deactivate_party runs its checks in
 * a fixed order before it clears the active flag.
 */
#include "commands/books/parties.h"

#include "app/kept_list.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/books/books_checks.h"
#include "commands/books/books_commands.h"
#include "commands/books/party_balances.h"
#include "ledger/ledger_sums.h"
#include "ledger/text_limits.h"
#include "records/json_text.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// The update matches only active rows, so editing an unknown or deactivated id changes nothing,
// and write_party reports that as not found.
const std::string kUpdateParty = update_sql(kPartyRecord, "parties", "id=:id AND active=1");
// created_at is bound as an extra named parameter from write_party's argument, so it is written on
// insert only.
const std::string kInsertParty = insert_sql(kPartyRecord, "parties", {"created_at"});
const std::string kSelectParties =
    "SELECT " + select_list(kPartyRecord) + "\nFROM parties p WHERE p.active=1 ORDER BY p.name, p.id";
// The same list with the balance left out (0): it is summed from three scans instead.
const std::string kSelectPartiesWithoutBalance =
    "SELECT " + select_list(kPartyRecord, {{"balance", "0"}}) + "\nFROM parties p WHERE p.active=1 ORDER BY p.name, p.id";
// Any pending cheque blocks deactivation, whatever the balance.
constexpr const char* kHasPendingCheque =
    "SELECT EXISTS(SELECT 1 FROM cheques WHERE party_id=?1 AND status='pending')";
// The row is kept and only flagged, so a deactivated party's statement can still be read.
constexpr const char* kDeactivateParty = "UPDATE parties SET active=0 WHERE id=?1";

constexpr const char* kDeleteFailed = "حذف طرفحساب ناموفق بود";
// Deleted parties count: deleting one again is no fault.
constexpr const char* kPartyExists = "SELECT EXISTS(SELECT 1 FROM parties WHERE id=?1)";

}  // namespace

std::string phone_digits(std::string_view phone) {
    // UTF-8 never uses the bytes of '0'..'9' inside another character, so a byte filter keeps exactly
    // the characters U+0030..U+0039.
    std::string digits;
    for (const char c : phone) {
        // Example: "+98 (912) 555" keeps "98912555".
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

// Every field is checked before any database work, so a refused field leaves the store untouched;
// the presence of an id chooses update over insert.
std::int64_t write_party(Connection& conn, const Party& party, std::int64_t created_at) {
    Party saved = party;
    saved.name = check_length(require_name(party.name, "نام طرفحساب"), text_limit::party_name);
    // The comparison is exact: "Customer" or a padded value is refused.
    if (party.kind != "customer" && party.kind != "supplier") throw CommandError("نوع طرفحساب را انتخاب کنید");
    check_opening_balance(party.opening_balance, "مانده اولیه");
    // The phone is reduced to digits before its length check, so spaces and dashes do not count
    // against the limit.
    saved.phone = check_length(phone_digits(party.phone), text_limit::party_phone);
    saved.address = trimmed_within(party.address, text_limit::party_address);
    saved.note = trimmed_within(party.note, text_limit::party_note);
    return with_db_error("ذخیره طرفحساب ناموفق بود", [&]() -> std::int64_t {
        if (party.id) {
            prepare_record(conn, kUpdateParty, saved, kPartyRecord).step();
            // No change means the id is unknown or the party is inactive, since the update
            // requires active=1.
            if (conn.changes() == 0) throw CommandError("طرفحساب پیدا نشد");
            return *party.id;
        }
        prepare_record(conn, kInsertParty, saved, kPartyRecord).bind(":created_at", created_at).step();
        // Read on the same connection right after the step, so it is the id of the row just
        // inserted.
        return conn.last_insert_rowid();
    });
}

namespace {

const std::string kOneParty = "SELECT " + select_list(kPartyRecord) + "\nFROM parties p WHERE p.active=1 AND p.id=?1";

// One party's record in the list, ordered by name, then id.
KeptRecordPtr party_record(std::string text) {
    // The written text is parsed again to take the id and name for the record's group and sort
    // key; the id settles ties between equal names, as ORDER BY p.name, p.id does.
    const auto value = json::parse(text);
    const std::int64_t id = value.at("id").get<std::int64_t>();
    return kept_record({.group = id, .key = {.text = value.at("name").get<std::string>(), .c = id}, .text = std::move(text)});
}

std::string written_row(const Statement& row) {
    JsonText out;
    write_row(out, row, kPartyRecord);
    return out.take();
}

// Summed balances are used only when the three scans and every row's addition succeed; otherwise
// the list is rebuilt from scratch with SQL computing each balance.
std::vector<KeptRecordPtr> party_records(Connection& conn) {
    if (const auto sums = summed_party_sums(conn)) {
        std::vector<KeptRecordPtr> records;
        auto stmt = conn.prepare(kSelectPartiesWithoutBalance);
        // Stays true only while every row's balance fits in 64 bits.
        bool summed = true;
        while (summed && stmt.step()) {
            Party party = read_row(stmt, kPartyRecord);
            const auto balance = summed_balance(party.opening_balance, *sums, *party.id);
            // The expression answers from here on: this row's balance is its first refused read, ahead of
            // any later row's.
            summed = balance.has_value();
            if (!summed) break;
            party.balance = *balance;
            JsonText out;
            write_record(out, party, kPartyRecord);
            records.push_back(kept_record({.group = *party.id, .key = {.text = party.name, .c = *party.id}, .text = out.take()}));
        }
        // Records built before a failed row are dropped with this vector, so a list never mixes
        // the two sources of balance.
        if (summed) return records;
    }
    std::vector<KeptRecordPtr> records;
    auto stmt = conn.prepare(kSelectParties);
    while (stmt.step()) records.push_back(party_record(written_row(stmt)));
    return records;
}

void read_party_record(Connection& conn, std::int64_t id, std::vector<KeptRecordPtr>& into) {
    // Reads one active party by id, with its record built the same way as the fallback list's.
    read_one_record(conn, kOneParty, id, into, [](const Statement& row) { return party_record(written_row(row)); });
}

}  // namespace

std::string party_list_json(Connection& conn) {
    return with_db_error("خواندن طرفحسابها ناموفق بود", [&] { return *KeptRecords(party_records(conn)).text(); });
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
    // A deactivated party still exists, so deleting it again passes this check and the later ones.
    if (!ask(kPartyExists)) throw CommandError("طرفحساب پیدا نشد");
    const bool pending = ask(kHasPendingCheque);
    if (pending) throw CommandError("این طرفحساب چک در جریان دارد");
    // A nonzero balance of either sign blocks deactivation.
    if (party_balance(conn, id) != 0) throw CommandError("مانده این طرفحساب صفر نیست؛ ابتدا حساب را تسویه کنید");
    with_db_error(kDeleteFailed, [&] { conn.run(kDeactivateParty, id); });
}

Reply list_parties(const Args&, App& app) {
    return with_db_error("خواندن طرفحسابها ناموفق بود", [&] {
        return kept_rows_reply(app, app.kept_answers().parties, app.kept_answers().versions.parties, "parties",
                               party_records, read_party_record);
    });
}

Reply save_party(const Args& args, App& app) {
    const Party input = args.record("input", read_party);
    auto conn = open_active_connection(app.database());
    // The current time becomes created_at, which write_party uses only on insert.
    return Reply::of(json(write_party(conn, input, now_unix_seconds())));
}

Reply delete_party(const Args& args, App& app) {
    const auto id = args.integer("id");
    auto conn = open_active_connection(app.database());
    deactivate_party(conn, id);
    return Reply::null();
}

}  // namespace kilomark::books
