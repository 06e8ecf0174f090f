#include "commands/backup/restore.h"

#include <array>
#include <chrono>
#include <mutex>
#include <optional>

#include "base/command_error.h"
#include "base/failure_kind.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/chosen_file_copy.h"
#include "commands/backup/damaged_shop_copy.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/path_text.h"
#include "commands/backup/restore_checks.h"
#include "commands/backup/restore_gate.h"
#include "commands/backup/restore_progress.h"
#include "commands/backup/restore_staging.h"
#include "commands/backup/stamped_copy.h"
#include "commands/backup/step_hook.h"
#include "sqlite/file_bytes.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

// The copy into the shop holds the shop's write lock throughout, so a pause between its steps would only
// lengthen the wait of every save meanwhile; the steps are there for the page's progress.
constexpr int kPagesPerStep = 64;

bool is_damaged(const std::exception& error) { return failure_of(error) == FailureKind::damaged_file; }

// A damaged shop goes aside byte for byte; one that SQLite still cannot open (no header, or cut short)
// is then emptied, since the copy into it needs a file SQLite can open.
void set_damaged_shop_aside(const Database& db, const fs::path& safety) {
    copy_damaged_shop_aside(db.active_file(), safety);
    try {
        check_sqlite_header(db.active_file());
    } catch (const CommandError&) {
        empty_unreadable_shop(db.active_file());
        return;
    }
    try {
        open_active_connection(db);
    } catch (const CommandError& e) {
        if (!is_damaged(e)) throw;
        empty_unreadable_shop(db.active_file());
    }
}

// A complete copy of the current content, kept in the data folder's own "backups" folder beside the
// six made last before it.
fs::path write_safety_copy(const Database& db, std::int64_t now) {
    return make_stamped_copy(db, db.data_folder / "backups", kSafetyCopy, now,
                             [&db](const fs::path& safety) { set_damaged_shop_aside(db, safety); });
}

// The shop's page size, which the restored content must have (restore_staging.h), read from its file's
// header through SQLite's own descriptor of the file (sqlite/file_bytes.h: a descriptor of the
// restore's own, closed again, would take the program's locks on the file with it), on a connection
// that only looks: opening the shop to write before the chosen file has passed its checks could fold
// its log into it. 0 for a file without a readable header, whose content goes aside whole before it is
// replaced.
int shop_page_size(const Database& db) {
    constexpr std::int64_t kPageSizeOffset = 16;  // two bytes, big-endian; 1 stands for 65536
    std::array<unsigned char, 2> bytes{};
    try {
        Connection look = open_to_look(db.active_file());
        if (!read_database_bytes(look, bytes, kPageSizeOffset)) return 0;
    } catch (const CommandError&) {
        return 0;
    }
    const int stored = (bytes[0] << 8) | bytes[1];
    const int size = stored == 1 ? 65536 : stored;
    const bool valid = size >= 512 && (size & (size - 1)) == 0;
    return valid ? size : 0;
}

// The shop's own files (its database, log and shared memory, the sample shop's too) hold no backup of
// it, and the checks of a chosen file read it by a descriptor of their own: beside the program's
// connections that would take their locks on the file with it (sqlite/file_bytes.h). Told apart by the
// file behind the name, which a look at its attributes answers without opening it.
void refuse_the_shops_own_files(const Database& db, const fs::path& source) {
    for (const fs::path& shop : {db.main_file(), db.sample_file()}) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::error_code ec;
            if (fs::equivalent(source, shop.native() + suffix, ec)) {
                throw CommandError("فایل انتخابی فایل خود اتوسرویس است، نه نسخه پشتیبان آن");
            }
        }
    }
}

void report_pages(std::int64_t done, std::int64_t total) { restore_progress().pages(done, total); }

// The copy of the restored content into the shop, begun before the safety copy so that it holds the
// shop's write lock from before the safety copy's snapshot until the restored content is committed: a
// write that waits for it lands in the restored shop, one that came before is in the safety copy. A shop
// SQLite cannot open has no writer to keep out: its copy begins after it has gone aside.
class ShopReplacement {
public:
    ShopReplacement(const Database& db, Connection& restored) : db_(db), restored_(restored) {
        try {
            begin();
        } catch (const CommandError& e) {
            if (!is_damaged(e)) throw;
            copy_.reset();
            live_.reset();
        }
    }

    void finish() {
        if (!copy_) begin();
        copy_->finish();
    }

private:
    void begin() {
        live_.emplace(open_active_connection(db_));
        copy_.emplace(restored_, *live_, restore_pass(kPagesPerStep, std::chrono::milliseconds(0), report_pages));
    }

    const Database& db_;
    Connection& restored_;
    std::optional<Connection> live_;
    std::optional<HeldCopy> copy_;  // declared after the connection it writes into
};

}  // namespace

BackupResult restore_from_file(const Database& db, const fs::path& source, const Clock& clock,
                               const BeforeTouchingShop& before_touching_shop) {
    const RestoreProgress::Run shown(restore_progress());
    refuse_the_shops_own_files(db, source);
    check_sqlite_header(source);
    const ChosenFileCopy chosen(source, db.data_folder);  // nothing appears beside the user's file
    Connection backup = open_backup_source(chosen.path());
    require_core_tables(backup);
    const std::int64_t backup_version = read_backup_version(backup);
    if (backup_version > newest_schema_version()) throw CommandError("نسخه پشتیبان از این نسخه برنامه جدیدتر است");
    require_complete_backup(backup, backup_version);

    // One restore at a time: they share the scratch file.
    static std::mutex restoring;
    std::lock_guard lock(restoring);
    const fs::path staging = db.data_folder / kRestoreStagingFile;
    std::string message;
    try {
        // The candidate is checked whole in the scratch file before anything reads or writes the shop,
        // its log or its safety copies: a refused file leaves them all as they were.
        restore_progress().enter(RestoreStage::staging);
        Connection restored = stage_restored_content(backup, staging, shop_page_size(db), report_pages);
        before_touching_shop();
        restore_progress().enter(RestoreStage::safety_copy);
        // From here until the restored content is committed no confirmed write may be lost: the
        // program's own writers wait at the gate, any other at the shop's write lock.
        const RestoreGate::Closed writes_wait = restore_gate().close();
        ShopReplacement replacement(db, restored);
        const std::int64_t now = clock();
        const fs::path safety = write_safety_copy(db, now);
        reached_step("safety-copy");
        message = restore_history_message(path_text(safety));
        record_restore(restored, {path_text(source), now, message});
        reached_step("staged");
        restore_progress().enter(RestoreStage::copying);
        replacement.finish();
        reached_step("copied");
    } catch (...) {
        remove_restore_staging(staging);
        throw;
    }
    remove_restore_staging(staging);
    return BackupResult{true, message, path_text(source)};
}

}  // namespace kilomark
