/*
 * A single table gives each Setting its stored key, label, the file that keeps it, an optional
 * text limit, and an optional SQL condition with the message shown when a stored value fails it. A
 * compile-time check ties the table's order to the enum. That lets setting_key index it directly
 * by the enum's value, and setting_keys hands out the whole table as a span.
 */
#include "store/setting_keys.h"

namespace kilomark {

namespace {

namespace limit = text_limit;

// Shared by the three flags, whose value is only the text '0' or '1'.
constexpr const char* kZeroOrOne = "value IN ('0', '1')";

// Entries that stop early leave `accepted` and `wrong` empty, so any text within the limit is
// accepted; entries that are not field text pass nullptr as their limit.
constexpr SettingKey kSettingKeys[] = {
    {Setting::tarvo_name, "tarvo_name", limit::shop_name.label, SettingFile::each_shop, &limit::shop_name},
    {Setting::shop_phone, "shop_phone", limit::shop_phone.label, SettingFile::each_shop, &limit::shop_phone},
    {Setting::shop_address, "shop_address", limit::shop_address.label, SettingFile::each_shop, &limit::shop_address},
    {Setting::invoice_note, "invoice_note", limit::shop_invoice_note.label, SettingFile::each_shop,
     &limit::shop_invoice_note},
    // A folder as the reads take it, blanks around it trimmed.
    {Setting::backup_destination, "backup_destination", limit::backup_destination.label, SettingFile::real_shop,
     &limit::backup_destination, "trim(value) = '' OR substr(ltrim(value), 1, 1) = '/'",
     "مسیر پوشه پشتیبان باید کامل و از ریشه باشد"},
    {Setting::currency_unit, "currency_unit", "واحد پول", SettingFile::each_shop, nullptr, "value IN ('rial', 'toman')",
     "واحد پول ریال یا تومان است"},
    {Setting::setup_done, "setup_done", "راه اندازی", SettingFile::each_shop, nullptr, kZeroOrOne, "راه اندازی 0 یا 1 است"},
    {Setting::welcome_done, "welcome_done", "خوش آمد", SettingFile::real_shop, nullptr, kZeroOrOne, "خوش آمد 0 یا 1 است"},
    {Setting::sample_open, "sample_open", "اتوسرویس نمونه", SettingFile::real_shop, nullptr, kZeroOrOne,
     "اتوسرویس نمونه 0 یا 1 است"},
    // The passcode's digest: 64 lower-case hexadecimal characters; another value no code could open.
    {Setting::settings_password_hash, "settings_password_hash", "رمز تنظیمات", SettingFile::each_shop, nullptr,
     "length(value) = 64 AND value NOT GLOB '*[^0-9a-f]*'", "رمز تنظیمات به شکلی که این برنامه نگه میدارد نیست"},
    // The wrong codes in a row and the time of the last one: "<count> <Unix milliseconds>".
    {Setting::settings_password_wrong_codes, "settings_password_wrong_codes", "رمزهای نادرست", SettingFile::each_shop,
     nullptr,
     "length(value) <= 40 AND value GLOB '[0-9]* [0-9]*' AND value NOT GLOB '*[^0-9 ]*' AND value NOT GLOB '* * *'",
     "شمار رمزهای نادرست به شکلی که این برنامه نگه میدارد نیست"},
};

// True only when entry i names the i-th Setting and the count is the last enumerator plus one
// (eleven entries, the last at index 10), so a reordered, missing or extra entry stops the build.
constexpr bool in_the_order_of_their_names() {
    for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
        if (kSettingKeys[i].setting != static_cast<Setting>(i)) return false;
    }
    return std::size(kSettingKeys) == static_cast<std::size_t>(Setting::settings_password_wrong_codes) + 1;
}
static_assert(in_the_order_of_their_names(), "one description per Setting, in its order");

}  // namespace

std::span<const SettingKey> setting_keys() { return kSettingKeys; }

// The position of each entry is its enum value, as checked above; `setting` must be one of the
// enumerators.
const SettingKey& setting_key(Setting setting) { return kSettingKeys[static_cast<std::size_t>(setting)]; }

}  // namespace kilomark
