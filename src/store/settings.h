#pragma once
// The shop's key-value settings in tarvo_settings, each named by its description (setting_keys.h).
#include <optional>
#include <string>

#include "base/json_args.h"
#include "sqlite/connection.h"
#include "store/setting_keys.h"
#include "store/store.h"

namespace kilomark {

inline constexpr const char* kDefaultBusinessName = "کیلومارک";

// A connection to the file that keeps `setting` (setting_keys.h) for the shop `db` has open.
Connection open_setting_file(const Database& db, Setting setting);

// Row operations on a connection the caller opened. query_setting throws SqliteError; the others
// CommandError.
std::optional<std::string> query_setting(Connection& conn, Setting setting);
std::optional<std::string> read_setting(Connection& conn, Setting setting);
// Inserts or replaces the setting; a failure is answered as `failure`, ": " and SQLite's text.
void write_setting(Connection& conn, Setting setting, const std::string& value,
                   const char* failure = "ذخیره تنظیمات ناموفق بود");
// Inserts the setting unless the file holds it already.
void seed_setting(Connection& conn, Setting setting, const std::string& value);
void delete_setting(Connection& conn, Setting setting, const char* failure);
// The stored business name as stored; the default one when there is no row or the value is blank.
std::string read_business_name(Connection& conn);
std::string read_invoice_setting(Connection& conn, Setting setting);

struct TarvoData {
    std::string tarvo_name;
    std::string shop_phone;
    std::string shop_address;
    std::string invoice_note;
    std::string currency_unit;
    bool setup_done = false;
};
ordered_json to_json(const TarvoData& data);

TarvoData read_tarvo_data(const Database& db);
void save_invoice_details(const Database& db, const std::string& phone, const std::string& address,
                          const std::string& note);

}  // namespace kilomark
