/*
 * Reads and stores the sample-shop choice in the main database's settings. The read accepts only a
 * value of exactly "1", and the store writes both settings inside one write transaction that is
 * committed at the end.
 */
#include "commands/sample/sample_flag.h"

#include "base/command_error.h"
#include "store/settings.h"
#include "store/store.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {
constexpr const char* kSaveSettingsFailed = "ذخیره تنظیمات ناموفق بود";
}

bool read_sample_open(Connection& main_conn) {
    const auto value = read_setting(main_conn, Setting::sample_open);
    return value && *value == "1";
}

void store_sample_choice(const std::filesystem::path& main_file, const char* sample_open) {
    Connection main = open_connection(main_file);
    WriteTransaction transaction(main, kSaveSettingsFailed);
    write_setting(main, Setting::sample_open, sample_open);
    write_setting(main, Setting::welcome_done, "1");
    transaction.commit();
}

}  // namespace kilomark
