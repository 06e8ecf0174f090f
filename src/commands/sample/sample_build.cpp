#include "commands/sample/sample_build.h"

#include "base/command_error.h"
#include "checks/integrity_check.h"
#include "checks/row_check.h"
#include "checks/schema_check.h"
#include "commands/backup/step_hook.h"
#include "commands/sample/demo/load_demo_data.h"
#include "commands/sample/sample_flag.h"
#include "files/disk_sync.h"
#include "store/settings.h"
#include "store/store.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleDamaged = "فایل اتوسرویس نمونه آسیب دیده است";

struct SettingValue {
    Setting setting;
    const char* value;
};

// Written in this order into a freshly built sample shop.
constexpr SettingValue kSampleSettings[] = {
    {Setting::tarvo_name, "اتوسرویس آوا (نمونه)"},
    {Setting::shop_phone, "021 6604 2112"},
    {Setting::shop_address, "تهران، خیابان آزادی، نبش کوچه بهار، پلاک 112"},
    {Setting::invoice_note,
     "لطفاً برای سرویس بعدی، در کیلومتر نوشتهشده روی فاکتور مراجعه کنید. اجرت پس از انجام کار برگشت داده نمیشود."},
    {Setting::currency_unit, "toman"},
    {Setting::setup_done, "1"},
};

// Demonstration records and settings, then every page moved from the log into the file itself.
void write_sample_shop(const fs::path& building, std::int64_t now) {
    Connection conn = open_connection(building);
    load_demo_data(conn, now);
    for (const SettingValue& setting : kSampleSettings) write_setting(conn, setting.setting, setting.value);
    try {
        conn.execute("PRAGMA wal_checkpoint(TRUNCATE);");
    } catch (const SqliteError& e) {
        throw CommandError(format_sample_save_error(e));
    }
}

void build_fresh_sample(const fs::path& sample, const SampleFlag& flag, std::int64_t now) {
    const fs::path building = sample_building_path(sample);
    remove_database_files(building);  // what an earlier, broken build left
    try {
        prepare_database_file(building);
        write_sample_shop(building, now);
    } catch (...) {
        // A half-built file is of no use and holds the space a full disk lacks.
        try {
            remove_database_files(building);
        } catch (const CommandError&) {
        }
        throw;
    }
    reached_step("sample-built");
    swap_in_sample_file(building, sample, flag);
}

// "kilomark.db" whatever the flag; the flag rises only once the choice is stored.
void mark_sample_open(const fs::path& folder, const SampleFlag& flag) {
    store_sample_choice(folder / kMainDatabaseFile, "1");
    reached_step("sample-chosen");
    if (flag) flag->exchange(true);
}

// The file about to be replaced gets its log folded in and loses its companions first: a log left
// beside the new file would be read as the new file's own. Folding in is best effort (a command may
// hold the file); the file is being replaced anyway.
void settle_replaced_sample(const fs::path& sample) {
    if (!is_regular_database_file(sample)) return;
    try {
        Connection old = Connection::open_existing(sample.string());
        old.execute("PRAGMA wal_checkpoint(TRUNCATE);");
    } catch (const SqliteError&) {
    }
}

}  // namespace

void build_sample_shop(const fs::path& folder, const SampleFlag& flag, bool fresh, const Clock& clock) {
    const std::int64_t now = clock();
    const fs::path sample = folder / kSampleDatabaseFile;
    if (!fresh && is_regular_database_file(sample)) {
        prepare_existing_sample(sample);
    } else {
        build_fresh_sample(sample, flag, now);
    }
    mark_sample_open(folder, flag);
}

// The sample shop's file lies in the data folder for anyone to replace: it is checked as whole as a
// restored backup before it is used.
void prepare_existing_sample(const fs::path& sample) {
    constexpr const char* kSchemaRefused = "ساختار اتوسرویس نمونه با ساختار این برنامه یکی نیست";
    {
        Connection before = open_to_look(sample);  // a refused file stays as it was
        require_schema_of_its_version(before, kSchemaRefused);
    }
    prepare_database_file(sample);  // brings an older sample file up to the current schema
    Connection conn = open_connection(sample);
    require_shop_schema(conn, kSchemaRefused);
    // The rows first: a row against a CHECK is then named as a restore names it, rather than as damage.
    require_rows_within_limits(conn, "اتوسرویس نمونه ردیف نامعتبر دارد");
    const bool intact = with_db_error(kSampleDamaged, [&] { return passes_integrity_check(conn); });
    if (!intact) throw CommandError(kSampleDamaged);
}

void swap_in_sample_file(const fs::path& building, const fs::path& sample, const SampleFlag& flag,
                         const RenameFile& rename) {
    settle_replaced_sample(sample);
    try {
        // A folder or a link under the name holds no sample shop and cannot be renamed over.
        if (is_regular_database_file(sample)) {
            remove_log_companions(sample);
        } else {
            remove_database_files(sample);
        }
        rename(building, sample);  // over the old file in one step: "sample.db" is never missing
    } catch (const CommandError&) {
        if (flag && !is_regular_database_file(sample)) flag->exchange(false);
        throw;
    }
    sync_folder_to_disk(sample.parent_path());  // the new name itself on the disk
    reached_step("sample-renamed");
    remove_database_files(building);  // the "-wal" and "-shm" the building file left
}

}  // namespace kilomark
