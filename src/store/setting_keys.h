#pragma once
// Every key of tarvo_settings, described once: the file that keeps it, its label and the value its
// writer stores. The writers name a key only through `Setting` (settings.h), and the check of a file
// from outside (row_check.h) accepts exactly these keys with these values, so a key the program
// writes is always one a restore and a reopened sample shop accept.
#include <cstddef>
#include <span>
#include <string_view>

#include "ledger/text_limits.h"

namespace kilomark {

enum class Setting {
    tarvo_name,
    shop_phone,
    shop_address,
    invoice_note,
    backup_destination,
    currency_unit,
    setup_done,
    welcome_done,
    sample_open,
    settings_password_hash,
    settings_password_wrong_codes,
};

// Which file keeps a setting: each shop its own (the real shop and the sample shop alike), or the real
// shop's "kilomark.db" whichever shop is open.
enum class SettingFile { each_shop, real_shop };

struct SettingKey {
    Setting setting;
    std::string_view key;
    std::string_view label;
    SettingFile file;
    const TextLimit* text = nullptr;  // the longest value, when it is the text of a field
    std::string_view accepted;        // an SQL condition on `value` its writer keeps; empty: any text within the limit
    std::string_view wrong;           // what is wrong with a stored value that does not meet it
};

// Every key, in the order of `Setting`.
std::span<const SettingKey> setting_keys();
const SettingKey& setting_key(Setting setting);

}  // namespace kilomark
