/*
 * Reads and writes rows of the tarvo_settings key-value table, each row addressed by the key
 * string that setting_key gives for a Setting. Every public operation runs its SQL inside
 * with_db_error, so a SQLite failure reaches the caller as CommandError carrying that operation's
 * own message. query_setting is the exception: it lets SqliteError through, for callers that wrap
 * it themselves. read_tarvo_data gathers the shop's invoice details, name, currency and setup flag
 * from the active file into one TarvoData. save_invoice_details writes the three detail texts
 * inside one write transaction, so either all three are stored or none is.
 */
#include "store/settings.h"

#include "base/command_error.h"
#include "base/text.h"
#include "ledger/text_limits.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kReadSetting = "SELECT value FROM tarvo_settings WHERE key=?1";
// Upsert: when the key already exists, excluded.value is the value this statement tried to insert,
// so the row keeps its key and takes the new value.
constexpr const char* kUpsertSetting =
    "INSERT INTO tarvo_settings(key, value) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value=excluded.value";
// INSERT OR IGNORE leaves an existing row untouched, so seeding never overwrites a value already
// saved under that key.
constexpr const char* kSeedSetting = "INSERT OR IGNORE INTO tarvo_settings(key, value) VALUES (?1, ?2)";
constexpr const char* kDeleteSetting = "DELETE FROM tarvo_settings WHERE key=?1";

std::string_view key_of(Setting setting) { return setting_key(setting).key; }

// Binds the setting's key as ?1 and returns the statement ready to step; shared by query_setting
// and the two text readers below.
Statement prepared_read(Connection& conn, Setting setting) {
    auto stmt = conn.prepare(kReadSetting);
    stmt.bind(1, key_of(setting));
    return stmt;
}

// Pairs a detail setting with the text limit its saved value is held to; the limit is held by
// reference to an entry in text_limit.
struct DetailLimit {
    Setting setting;
    const TextLimit& limit;
};
// Order matters: save_invoice_details pairs entry i with its i-th argument (phone, address, note),
// so reordering here would store each text under another key and trim it to another limit.
constexpr DetailLimit kDetailLimits[] = {
    {Setting::shop_phone, text_limit::shop_phone},
    {Setting::shop_address, text_limit::shop_address},
    {Setting::invoice_note, text_limit::shop_invoice_note},
};

}  // namespace

std::optional<std::string> query_setting(Connection& conn, Setting setting) {
    auto stmt = prepared_read(conn, setting);
    // No row means the setting was never written, and that is reported as nullopt rather than as
    // an empty string.
    if (!stmt.step()) return std::nullopt;
    return text_column(stmt, 0);
}

Connection open_setting_file(const Database& db, Setting setting) {
    // A setting whose description places it in the real shop's file is opened on the main file
    // even while the sample file is active; every other setting follows the active file.
    return setting_key(setting).file == SettingFile::real_shop ? open_connection(db.main_file()) : open_active_connection(db);
}

std::optional<std::string> read_setting(Connection& conn, Setting setting) {
    return with_db_error("خواندن تنظیمات ناموفق بود", [&] { return query_setting(conn, setting); });
}

void write_setting(Connection& conn, Setting setting, const std::string& value, const char* failure) {
    with_db_error(failure, [&] { conn.run(kUpsertSetting, key_of(setting), value); });
}

void seed_setting(Connection& conn, Setting setting, const std::string& value) {
    with_db_error("درج دادههای پیشفرض ناموفق بود", [&] { conn.run(kSeedSetting, key_of(setting), value); });
}

void delete_setting(Connection& conn, Setting setting, const char* failure) {
    with_db_error(failure, [&] { conn.run(kDeleteSetting, key_of(setting)); });
}

std::string read_invoice_setting(Connection& conn, Setting setting) {
    return with_db_error("خواندن مشخصات فاکتور ناموفق بود",
                         [&] { return query_setting(conn, setting).value_or(std::string()); });
}

namespace {

// An invoice detail the reply hands on as text: refused, as a failed read, when it is not UTF-8.
std::string read_invoice_text(Connection& conn, Setting setting) {
    return with_db_error("خواندن مشخصات فاکتور ناموفق بود", [&] {
        auto stmt = prepared_read(conn, setting);
        // utf8_text_view checks the stored text, and a value that is not UTF-8 throws inside the
        // wrapper, so it is reported under this read's failure message; a missing row gives an
        // empty string.
        return stmt.step() ? std::string(utf8_text_view(stmt, 0)) : std::string();
    });
}

}  // namespace

std::string read_business_name(Connection& conn) {
    return with_db_error("خواندن نام مجموعه ناموفق بود", [&] {
        auto stmt = prepared_read(conn, Setting::tarvo_name);
        // A value that is blank after trimming counts as no name: a row holding "   " yields
        // kDefaultBusinessName. The UTF-8 check applies only to a name that is kept.
        if (!stmt.step() || trim_view(stmt.text_view(0)).empty()) return std::string(kDefaultBusinessName);
        return std::string(utf8_text_view(stmt, 0));
    });
}

ordered_json to_json(const TarvoData& data) {
    return ordered_json{{"tarvoName", data.tarvo_name},       {"shopPhone", data.shop_phone},
                        {"shopAddress", data.shop_address},   {"invoiceNote", data.invoice_note},
                        {"currencyUnit", data.currency_unit}, {"setupDone", data.setup_done}};
}

TarvoData read_tarvo_data(const Database& db) {
    Connection conn = open_active_connection(db);
    TarvoData data;
    data.shop_phone = read_invoice_text(conn, Setting::shop_phone);
    data.shop_address = read_invoice_text(conn, Setting::shop_address);
    data.invoice_note = read_invoice_text(conn, Setting::invoice_note);
    data.tarvo_name = read_business_name(conn);
    // Anything but exactly "rial", a missing row included, becomes "toman".
    data.currency_unit = read_invoice_setting(conn, Setting::currency_unit) == "rial" ? "rial" : "toman";
    // Only the exact text "1" counts as done; "true" or a missing row both give false.
    data.setup_done = read_invoice_setting(conn, Setting::setup_done) == "1";
    return data;
}

void save_invoice_details(const Database& db, const std::string& phone, const std::string& address,
                          const std::string& note) {
    constexpr const char* kFailed = "ذخیره مشخصات فاکتور ناموفق بود";
    Connection conn = open_active_connection(db);
    // The transaction begins before any write, so if the second or third detail fails, the first
    // is rolled back when tx is destroyed uncommitted.
    WriteTransaction tx(conn, kFailed);
    const std::string* values[] = {&phone, &address, &note};
    for (std::size_t i = 0; i < std::size(kDetailLimits); ++i) {
        const DetailLimit& detail = kDetailLimits[i];
        // What is stored is trimmed_within's result for the argument under that detail's limit,
        // not the argument as given.
        write_setting(conn, detail.setting, trimmed_within(*values[i], detail.limit), kFailed);
    }
    tx.commit();
}


}  // namespace kilomark
