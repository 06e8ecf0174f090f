// The program the crash test kills. It does one kind of work through the core's own functions and
// prints one line on standard output for every piece of work that the core has acknowledged:
//
//   crash_writer write <data folder> [--ack-before-commit]
//       three writers save sale invoices in a loop; "ack <invoice id>" after each save returned;
//       "ready" once the start is done and the work begins (the backup mode says it too).
//       --ack-before-commit is a hidden switch that proves the test can fail: one writer that prints
//       the id it is about to get before saving, as a program that lied about its saves would.
//   crash_writer backup <data folder> <backup folder> <first stamp>
//       one writer as above, and backups in a loop with a clock that jumps years ahead and behind
//       around the first stamp (jumping_clock); "backup-start <n>" just before the n-th make_backup is
//       called, "backup <n> <file name>" after it returned, "backup-failed <n> <text>" when it failed.
//   crash_writer restore <data folder> <backup file> <stamp>      "restored" at the end
//   crash_writer open-sample <data folder> <fresh: 0|1>            "opened" at the end
//   crash_writer leave-sample <data folder>                        "left" at the end
//   crash_writer start <data folder>                               "started" at the end
//       only the program's own start: what a user's next start does with the files a kill left.
// Every mode begins with that start, as the program does.
//
// KILOMARK_CRASH_STOP_AT=<step>[:<n>] makes the program kill itself with SIGKILL the n-th time (1 by
// default) the core reports that step finished, so the test can stop it exactly between two steps.
//
// KILOMARK_CRASH_VARIANT turns the program into one with a known loss, to show that the test sees it:
//   delete-log   its start deletes the shop's write-ahead log before opening the shop;
//   empty-copy   every backup and safety copy it names is an empty file (emptied after the
//                program's own check of the copy, as a program without that check would leave it);
//   delete-safety-copy  a restore deletes its safety copy once it has written it, and goes on;
//   prune-by-name  once each backup is named, and before its own pruning, the backup folder is pruned
//                  to the seven names with the latest dates, as a program that trusted the clock would;
//   failing-backup every backup fails (its copy is emptied before the program's own check).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "base/clock.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/restore.h"
#include "commands/backup/step_hook.h"
#include "commands/sales/invoice_write.h"
#include "commands/sample/sample_commands.h"
#include "commands/sample/sample_files.h"
#include "commands/sample/sample_flag.h"
#include "start/startup.h"
#include "store/store.h"

namespace {

using namespace kilomark;
namespace fs = std::filesystem;

constexpr int kLinesPerInvoice = 3;

std::mutex output_mutex;

// One line, written and flushed at once: what the test reads is what the program had acknowledged.
void acknowledge(const std::string& line) {
    std::lock_guard lock(output_mutex);
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::_Exit(3);
}

std::string stop_step;
int stop_count = 1;
std::atomic<int> stop_seen{0};
std::string variant;
std::vector<fs::path> copy_folders;  // where the empty-copy variant looks for the copy being written

// The temporary file of the copy in hand, emptied once the program has checked and flushed it.
void empty_the_copy_in_hand() {
    for (const fs::path& folder : copy_folders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().string().ends_with(".partial")) fs::resize_file(entry.path(), 0, ec);
        }
    }
}

// The safety copies the restore in hand has written (the data folder's "backups" folder holds them).
void delete_the_safety_copies() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(copy_folders.front(), ec)) {
        if (is_backup_file_name(entry.path().filename().string(), kSafetyCopyPrefix)) fs::remove(entry.path(), ec);
    }
}

// Removes the backups of the folder written last beyond the seven with the latest names.
void prune_by_the_names() {
    std::vector<fs::path> backups;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(copy_folders.back(), ec)) {
        if (is_backup_file_name(entry.path().filename().string())) backups.push_back(entry.path());
    }
    std::sort(backups.begin(), backups.end());
    for (std::size_t i = 0; i + backup_keep_count < backups.size(); ++i) fs::remove(backups[i], ec);
}

void on_step(const char* step) {
    if (variant == "empty-copy" && std::strcmp(step, "copy-synced") == 0) empty_the_copy_in_hand();
    if (variant == "failing-backup" && std::strcmp(step, "copy-written") == 0) empty_the_copy_in_hand();
    if (variant == "prune-by-name" && std::strcmp(step, "copy-named") == 0) prune_by_the_names();
    if (variant == "delete-safety-copy" && std::strcmp(step, "safety-copy") == 0) delete_the_safety_copies();
    if (stop_step != step) return;
    if (++stop_seen == stop_count) ::raise(SIGKILL);
}

void install_step_hook() {
    if (const char* wanted = std::getenv("KILOMARK_CRASH_VARIANT")) variant = wanted;
    if (const char* wanted = std::getenv("KILOMARK_CRASH_STOP_AT"); wanted && *wanted) {
        stop_step = wanted;
        if (const auto colon = stop_step.find(':'); colon != std::string::npos) {
            stop_count = std::atoi(stop_step.c_str() + colon + 1);
            stop_step.resize(colon);
        }
    }
    set_step_hook(on_step);
}

// A sale of three typed lines paid in cash: the test checks that every stored invoice has all of it.
InvoiceInput sale_of(std::uint64_t seed) {
    InvoiceInput input;
    input.kind = "sale";
    input.at = now_unix_seconds();
    std::int64_t total = 0;
    for (int line = 0; line < kLinesPerInvoice; ++line) {
        InvoiceItemInput item;
        item.title = "line " + std::to_string(line);
        item.quantity = 1000;
        item.unit_price = 1000 + static_cast<std::int64_t>((seed * 7919 + line * 104729) % 90000);
        total += item.unit_price;
        input.items.push_back(item);
    }
    input.payments.push_back({1, total});  // the starter cash box
    return input;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "crash_writer: %s\n", what.c_str());
    std::_Exit(2);
}

void write_invoices(const fs::path& main_file, std::uint64_t seed) {
    try {
        Connection conn = open_connection(main_file);
        for (std::uint64_t n = seed;; n += 1000) {
            const std::int64_t id = write_invoice(conn, sale_of(n), now_unix_seconds());
            acknowledge("ack " + std::to_string(id));
        }
    } catch (const std::exception& e) {
        fail(std::string("writer: ") + e.what());
    }
}

// The hidden switch: the id is announced before the save that gives it, so a kill in between loses an
// acknowledged invoice. Alone in its file, the writer gets exactly the id it announced.
void write_invoices_acknowledged_early(const fs::path& main_file) {
    try {
        Connection conn = open_connection(main_file);
        for (std::uint64_t n = 1;; ++n) {
            auto next = conn.prepare("SELECT COALESCE(MAX(id), 0) + 1 FROM invoices");
            next.step_row();
            acknowledge("ack " + std::to_string(next.int64(0)));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            write_invoice(conn, sale_of(n), now_unix_seconds());
        }
    } catch (const std::exception& e) {
        fail(std::string("early writer: ") + e.what());
    }
}

// The program's own start (the setup hook's file work), after the delete-log variant's damage.
Database started_shop(const fs::path& folder) {
    if (variant == "delete-log") {
        fs::remove(folder / (std::string(kMainDatabaseFile) + "-wal"));
        fs::remove(folder / (std::string(kMainDatabaseFile) + "-shm"));
    }
    copy_folders.push_back(folder / kBackupsFolderName);
    return open_shop_files(folder);
}

void run_writers(const fs::path& folder, bool ack_before_commit) {
    const Database db = main_database_of(started_shop(folder).data_folder);
    acknowledge("ready");
    if (ack_before_commit) write_invoices_acknowledged_early(db.main_file());
    std::vector<std::thread> writers;
    for (std::uint64_t w = 1; w <= 3; ++w) writers.emplace_back(write_invoices, db.main_file(), w);
    for (auto& writer : writers) writer.join();
}

// The clock at the n-th backup of a run: a year and more ahead, behind, and right again, as on a
// computer whose clock battery is flat and whose owner sets the clock by hand now and then.
std::int64_t jumping_clock(std::int64_t first, std::int64_t n) {
    constexpr std::int64_t kYear = 366 * 86400;
    // Each run begins a year behind: a program that trusts the dates prunes that backup at once.
    constexpr std::int64_t kJumps[] = {-kYear, kYear, 0, -3 * kYear, 2 * 86400, 5 * kYear, 31 * 86400};
    return first + kJumps[n % std::ssize(kJumps)] + n;
}

void run_backups(const fs::path& folder, const fs::path& destination, std::int64_t first_stamp) {
    const Database db = main_database_of(started_shop(folder).data_folder);
    copy_folders.push_back(destination);
    acknowledge("ready");
    std::thread writer(write_invoices, db.main_file(), 7);
    writer.detach();
    for (std::int64_t n = 0;; ++n) {
        acknowledge("backup-start " + std::to_string(n));
        try {
            const BackupResult result = make_backup(db, destination, false, jumping_clock(first_stamp, n));
            acknowledge("backup " + std::to_string(n) + " " + fs::path(result.destination).filename().string());
        } catch (const std::exception& e) {
            acknowledge("backup-failed " + std::to_string(n) + " " + e.what());
        }
    }
}

// The window the sample commands retitle: there is none.
class NoWindow : public ShellPort {
public:
    void set_main_window_title(const std::string&) override {}
    bool has_main_window() const override { return false; }
    std::optional<fs::path> ask_save_path(const SaveDialogRequest&) override { return std::nullopt; }
    void open_with_default_handler(const std::string&) override {}
};

// Runs a sample command as the program does after its start.
void run_sample_command(const fs::path& folder, CommandBody body, const json& payload) {
    const Database db = started_shop(folder);
    NoWindow shell;
    App app(shell, 1, 1);
    app.publish_database(db);
    const ParsedArguments parsed = parse_arguments(payload.dump());
    body(Args("sample", parsed), app);
}

int run(int argc, char** argv) {
    if (argc < 3) fail("usage: crash_writer write|backup|restore|open-sample|leave-sample|start <data folder> ...");
    const std::string mode = argv[1];
    const fs::path folder = argv[2];
    install_step_hook();
    if (mode == "write") {
        run_writers(folder, argc > 3 && std::strcmp(argv[3], "--ack-before-commit") == 0);
    } else if (mode == "backup" && argc == 5) {
        run_backups(folder, argv[3], std::atoll(argv[4]));
    } else if (mode == "restore" && argc == 5) {
        const std::int64_t stamp = std::atoll(argv[4]);
        restore_from_file(started_shop(folder), argv[3], [stamp] { return stamp; });
        acknowledge("restored");
    } else if (mode == "open-sample" && argc == 4) {
        run_sample_command(folder, open_sample, {{"fresh", std::strcmp(argv[3], "1") == 0}});
        acknowledge("opened");
    } else if (mode == "leave-sample" && argc == 3) {
        run_sample_command(folder, leave_sample, json::object());
        acknowledge("left");
    } else if (mode == "start" && argc == 3) {
        started_shop(folder);
        acknowledge("started");
    } else {
        fail("unknown mode or wrong arguments: " + mode);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}
