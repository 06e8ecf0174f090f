#include "start/startup.h"

#include <unistd.h>

#include <system_error>

#include "base/failure_kind.h"
#include "base/text.h"
#include "checks/integrity_check.h"
#include "checks/schema_check.h"
#include "commands/backup/backup_destination.h"
#include "commands/backup/chosen_file_copy.h"
#include "commands/backup/restore_staging.h"
#include "commands/backup/shop_changes.h"
#include "commands/backup/whole_copy.h"
#include "commands/sample/sample_build.h"
#include "commands/sample/sample_flag.h"
#include "files/unfinished_files.h"
#include "start/private_folder.h"

namespace kilomark {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFolderFailed = "ساخت پوشه دادههای برنامه ناموفق بود: ";
constexpr const char* kBackupsFolderFailed = "ساخت پوشه پشتیبان ناموفق بود: ";
constexpr const char* kShopSchemaRefused = "ساختار پایگاه داده برنامه با ساختار این نسخه یکی نیست";
constexpr const char* kShopCheckFailed = "بررسی پایگاه داده ناموفق بود";
// The tables the start itself reads: the settings (the shop's name, the sample shop's choice, the first
// run's end) and the versions the migrations read.
constexpr const char* kTablesTheStartReads[] = {"tarvo_settings", "schema_migrations"};

void create_folder(const fs::path& folder, const char* failure) {
    if (const std::error_code ec = make_private_folder(folder)) throw StartupError(failure + ec.message());
}

// Links are followed; a missing entry, a folder or unreadable attributes count as no file.
bool is_existing_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void rethrow_as_startup_error(const CommandError& e) { throw StartupError(explained_failure(e), StartupFailure::shop_file); }

// The tables the start reads, each checked whole with its indexes before anything is written: an index
// out of step with its table answers a wrong row or none without an error (a setting set last gone, the
// default name shown), and a write through it spreads the damage. Such a file is what a program leaves
// that went on writing into a log another program had folded into the file and deleted. Each table holds
// a few rows, so the check costs the start next to nothing; the other tables are read by the pages,
// which report a damaged page.
void require_sound_tables_the_start_reads(Connection& conn) {
    with_db_error(kShopCheckFailed, [&] {
        for (const char* table : kTablesTheStartReads) {
            if (!table_passes_integrity_check(conn, table)) {
                throw SqliteError(SQLITE_CORRUPT, std::string("integrity check failed: ") + table);
            }
        }
    });
}

// The shop's file as the migrations leave it, refused when it was replaced from outside by a file that
// carries more or other than the shop's schema, or one a later version made: before the migrations run
// on it, against the schema of its own version and read only, so that a refused file and what lies
// beside it stay byte for byte; after them against the newest.
void prepare_main_file(const fs::path& main_file) {
    try {
        if (is_existing_file(main_file)) {
            Connection before = open_to_look(main_file);
            refuse_newer_file(before);
            require_schema_of_its_version(before, kShopSchemaRefused);
            require_sound_tables_the_start_reads(before);
        }
        prepare_database_file(main_file);
        Connection conn = open_connection(main_file);
        require_shop_schema(conn, kShopSchemaRefused);
    } catch (const NewerSchemaError& e) {
        throw StartupError(e.what(), StartupFailure::newer_shop);
    } catch (const CommandError& e) {
        rethrow_as_startup_error(e);
    }
}

void remove_with_companions(const fs::path& file) noexcept {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((file.native() + suffix).c_str());
}

// The sample shop stays open across restarts when "sample.db" can be prepared.
void open_sample_when_left_open(const fs::path& data_folder, std::atomic<bool>& sample_mode) {
    if (!is_existing_file(data_folder / kSampleDatabaseFile)) return;
    bool sample_open = false;
    try {
        Connection main_conn = open_active_connection(main_database_of(data_folder));
        sample_open = read_sample_open(main_conn);
    } catch (const CommandError& e) {
        rethrow_as_startup_error(e);
    }
    if (!sample_open) return;
    try {
        prepare_existing_sample(data_folder / kSampleDatabaseFile);
        sample_mode.exchange(true);
    } catch (const CommandError&) {
        // Start on "kilomark.db" without a message.
    }
}

}  // namespace

void remove_leftovers_of_killed_runs(const fs::path& data_folder) noexcept {
    remove_with_companions(data_folder / kRestoreStagingFile);
    remove_with_companions(data_folder / kSampleBuildingFile);
    remove_chosen_file_copies(data_folder);
    remove_files_left_unfinished(data_folder / kUnfinishedFilesFolder);
    remove_copy_leftovers(data_folder / kBackupsFolderName);
    recover_change_mark(data_folder);
    try {
        const std::string destination = trim(resolve_backup_destination(main_database_of(data_folder)));
        if (!destination.empty()) remove_copy_leftovers(destination);
    } catch (const std::exception&) {
        // No folder in effect: nothing more to clear.
    }
}

Database open_shop_files(const fs::path& data_folder) {
    create_folder(data_folder, kDataFolderFailed);
    create_folder(data_folder / kBackupsFolderName, kBackupsFolderFailed);
    // Before anything opens them: the shop's files as an older version left them, readable by all.
    keep_files_private(data_folder);
    keep_files_private(data_folder / kBackupsFolderName);
    prepare_main_file(data_folder / kMainDatabaseFile);
    remove_leftovers_of_killed_runs(data_folder);
    auto sample_mode = std::make_shared<std::atomic<bool>>(false);
    open_sample_when_left_open(data_folder, *sample_mode);
    return Database{data_folder, sample_mode};
}

}  // namespace kilomark
