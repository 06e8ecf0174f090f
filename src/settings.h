#pragma once
// The shop's key-value settings in tarvo_settings.
#include <optional>
#include <string>

#include "app.h"
#include "json_args.h"
#include "sqlite/connection.h"
#include "store.h"

namespace kilomark {

inline constexpr const char* kDefaultBusinessName = "کیلومارک";

// Row operations on a connection the caller opened.
std::optional<std::string> read_setting(Connection& conn, const std::string& key);
// Inserts or replaces the setting; a failure is answered as `failure`, ": " and SQLite's text.
void write_setting(Connection& conn, const std::string& key, const std::string& value,
                   const char* failure = "ذخیره تنظیمات ناموفق بود");
// The stored business name as stored; the default one when there is no row or the value is blank.
std::string read_business_name(Connection& conn);
std::string read_invoice_setting(Connection& conn, const std::string& key);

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
// Sets the main window's title to the business name (the default one when it cannot be read).
void refresh_window_title(ShellPort& shell, const Database& db);

}  // namespace kilomark
