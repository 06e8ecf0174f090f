// Kills the crash program (crash_writer) with SIGKILL at random moments and at the boundaries between
// the steps of its work, and checks after every kill what the next start of the program would find:
//
//   crash_test <crash_writer> writes   [kills]    invoices: whole file, every acknowledged id stored
//   crash_test <crash_writer> backups  [kills]    the same while backing up with a jumping clock and
//                                                  restores between runs; every backup name whole, the
//                                                  seven made last kept, no backup failed
//   crash_test <crash_writer> restore  [kills]    the shop is the old one or all of the restored one
//   crash_test <crash_writer> sample   [kills]    the sample shop's files agree with `sample_open`
//   crash_test <crash_writer> writes-acknowledged-early [kills]
//                                                  must FAIL: the crash program acknowledges before
//                                                  it saves (shows that the test sees lost writes)
//   crash_test <crash_writer> writes-deleting-log [kills]
//                                                  must FAIL: the program's start deletes the log
//   crash_test <crash_writer> backups-with-empty-copies|restore-with-empty-copies [kills]
//                                                  must FAIL: every copy named is an empty file
//   crash_test <crash_writer> backups-pruning-by-name [kills]
//                                                  must FAIL: pruning keeps the latest dates in the names
//   crash_test <crash_writer> backups-failing [kills]
//                                                  must FAIL: every backup fails
//   crash_test <crash_writer> restore-deleting-safety-copy [kills]
//                                                  must FAIL: a restore deletes its safety copy
//
// After every kill the program's own start runs first (crash_writer start), as when the user starts
// the program again, and only then are the files checked.
//
// The number of kills is the argument, else KILOMARK_CRASH_KILLS, else 50. Each scenario ends with one
// line of figures and exits with 1 when any figure but the kills is not 0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <set>

#include "child_process.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/whole_copy.h"
#include "commands/sample/sample_files.h"
#include "shop_checks.h"
#include "store/store.h"

namespace {

using namespace kilomark;
using namespace kilomark::crash;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kSampleName = "اتوسرویس آوا (نمونه)";
constexpr const char* kRestoredName = "restored shop";

std::string writer_program;
std::mt19937_64 random_source(std::random_device{}());

int random_between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_source); }

struct Figures {
    std::string scenario;
    int kills = 0;
    int runs = 0;
    int integrity_failures = 0;
    int lost_acknowledged = 0;
    int broken_copies = 0;
    int wrong_states = 0;
    int failed_backups = 0;

    void failure(int& counter, const std::string& what, int amount = 1) {
        counter += amount;
        std::cerr << scenario << " run " << runs << ": " << what << "\n";
    }
    int report() const {
        std::printf("%s: runs %d, kills %d, integrity failures %d, lost acknowledged writes %d, broken copies %d, wrong states %d, failed backups %d\n",
                    scenario.c_str(), runs, kills, integrity_failures, lost_acknowledged, broken_copies, wrong_states, failed_backups);
        return integrity_failures + lost_acknowledged + broken_copies + wrong_states + failed_backups == 0 ? 0 : 1;
    }
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kilomark-crash-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs the crash program, kills it after `delay` unless it ends first, and counts the kill. With
// `after_ready` the delay counts from its "ready" line, so that a loaded machine's slow start does not
// eat the time the work was to have.
std::unique_ptr<ChildProcess> run_and_kill(Figures& figures, const std::vector<std::string>& args, milliseconds delay,
                                           const std::map<std::string, std::string>& environment = {},
                                           bool after_ready = false) {
    auto child = std::make_unique<ChildProcess>(writer_program, args, environment);
    const auto give_up = Clock::now() + milliseconds(60'000);
    while (after_ready && Clock::now() < give_up && !child->ended() &&
           std::find(child->lines().begin(), child->lines().end(), "ready") == child->lines().end()) {
        child->read_until(Clock::now() + milliseconds(5));
    }
    child->read_until(Clock::now() + delay);
    child->kill_and_wait();
    ++figures.runs;
    if (child->killed()) ++figures.kills;
    return child;
}

// The program's own start on the files a kill left, as the user's next start runs it.
void start_program(Figures& figures, const fs::path& data) {
    ChildProcess start(writer_program, {"start", data.string()});
    if (!start.wait_for_end(milliseconds(120'000)) || start.lines() != std::vector<std::string>{"started"}) {
        figures.failure(figures.wrong_states, "the program's start did not finish (exit code " + std::to_string(start.exit_code()) + ")");
    }
}

// The acknowledged invoice ids among the lines ("ack <id>").
void collect_acknowledged(const ChildProcess& child, std::set<std::int64_t>& acknowledged) {
    for (const std::string& line : child.lines()) {
        if (line.rfind("ack ", 0) == 0) acknowledged.insert(std::stoll(line.substr(4)));
    }
}

void check_invoices(Figures& figures, const fs::path& main_file, const std::set<std::int64_t>& acknowledged) {
    // A kill before the first start finished preparing the file: nothing can have been acknowledged.
    const auto not_ready = [&] {
        if (!acknowledged.empty()) {
            figures.failure(figures.lost_acknowledged, "the shop's file is not there", static_cast<int>(acknowledged.size()));
        }
    };
    if (!fs::exists(main_file)) return not_ready();
    if (const std::string fault = whole_database(main_file); !fault.empty()) {
        figures.failure(figures.integrity_failures, fault);
        return;
    }
    Connection conn = Connection::open_existing(main_file.string());
    if (scalar(conn, "SELECT count(*) FROM sqlite_master WHERE name = 'invoices'") == "0") return not_ready();
    if (const auto missing = missing_invoices(conn, acknowledged)) {
        figures.failure(figures.lost_acknowledged, std::to_string(missing) + " acknowledged invoices are missing",
                        static_cast<int>(missing));
    }
    if (const auto broken = broken_invoices(conn)) {
        figures.failure(figures.integrity_failures, std::to_string(broken) + " invoices are not whole", static_cast<int>(broken));
    }
}

int crash_writes(int kills, bool acknowledged_early, const std::string& title) {
    Figures figures{title};
    TempFolder shop;
    std::set<std::int64_t> acknowledged;
    std::vector<std::string> args = {"write", shop.path().string()};
    if (acknowledged_early) args.push_back("--ack-before-commit");
    // A broken file ends the program by itself before any kill: the runs are bounded too.
    while (figures.kills < kills && figures.runs < 4 * kills) {
        const auto child = run_and_kill(figures, args, milliseconds(random_between(0, 230)), {}, true);
        collect_acknowledged(*child, acknowledged);
        if (!child->killed()) figures.failure(figures.wrong_states, "the writer ended by itself");
        start_program(figures, shop.path());
        check_invoices(figures, shop.path() / kMainDatabaseFile, acknowledged);
    }
    std::printf("writes: %zu acknowledged invoices\n", acknowledged.size());
    return figures.report();
}

// An acknowledged backup, in the order the backups were made: its file name, and the acknowledged
// invoices of the shop it was taken from when it began.
struct AcknowledgedBackup {
    std::string name;
    std::set<std::int64_t> must_hold;
};

std::set<std::string> backup_names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (is_backup_file_name(entry.path().filename().string())) names.insert(entry.path().filename().string());
    }
    return names;
}

// Every name of backup form holds a whole copy of the shop: its schema version and every invoice
// acknowledged before the backup began. Pruning kept the backups made last, whatever dates their names
// carry: an acknowledged backup is gone only when at least seven backups made after it are there
// (names the program made and never acknowledged count as made after it, which only errs towards
// passing). A name once found whole is checked again only once pruning has removed it (it may be made
// anew).
void check_backup_folder(Figures& figures, const fs::path& folder, const std::vector<AcknowledgedBackup>& acknowledged,
                         const std::string& version, std::set<std::string>& found_whole) {
    const std::set<std::string> names = backup_names_in(folder);
    std::erase_if(found_whole, [&](const std::string& name) { return !names.count(name); });
    std::map<std::string, const std::set<std::int64_t>*> must_hold;  // the newest acknowledged backup of each name
    for (const AcknowledgedBackup& backup : acknowledged) must_hold[backup.name] = &backup.must_hold;
    const std::set<std::int64_t> nothing;
    for (const std::string& name : names) {
        if (found_whole.count(name)) continue;
        const auto held = must_hold.find(name);
        if (const std::string fault = copy_of_shop(folder / name, version, held == must_hold.end() ? nothing : *held->second);
            !fault.empty()) {
            figures.failure(figures.broken_copies, fault);
        } else {
            found_whole.insert(name);
        }
    }
    std::set<std::string> made_before;  // the acknowledged names up to the one in hand
    for (const AcknowledgedBackup& backup : acknowledged) {
        made_before.insert(backup.name);
        if (names.count(backup.name)) continue;
        const auto made_after = std::ranges::count_if(names, [&](const std::string& name) { return !made_before.count(name); });
        if (made_after < static_cast<long>(backup_keep_count)) {
            figures.failure(figures.wrong_states,
                            backup.name + " was pruned with only " + std::to_string(made_after) + " backups made after it");
        }
    }
}

// The program's lines in order: acknowledged invoices join the shop's, each acknowledged backup holds
// those acknowledged before it began ("backup-start <n>" ... "backup <n> <name>"), and a failed backup is
// a fault.
void collect_backup_lines(Figures& figures, const ChildProcess& child, std::set<std::int64_t>& shop_invoices,
                          std::vector<AcknowledgedBackup>& backups) {
    std::map<std::string, std::set<std::int64_t>> started;
    for (const std::string& line : child.lines()) {
        if (line.rfind("ack ", 0) == 0) shop_invoices.insert(std::stoll(line.substr(4)));
        if (line.rfind("backup-start ", 0) == 0) started[line.substr(13)] = shop_invoices;
        if (line.rfind("backup-failed ", 0) == 0) figures.failure(figures.failed_backups, line);
        if (line.rfind("backup ", 0) == 0) {
            const std::string rest = line.substr(7);
            const auto space = rest.find(' ');
            backups.push_back({rest.substr(space + 1), started.at(rest.substr(0, space))});
        }
    }
}

std::string shop_schema_version(const fs::path& data) {
    Connection conn = Connection::open_read_only((data / kMainDatabaseFile).string());
    return schema_version(conn);
}

// A restore of one of the backups there, between two runs of backups, as the owner may do: the shop
// then holds that backup's invoices, and the backups go on from there.
void restore_between_backups(Figures& figures, const fs::path& data, const fs::path& folder, std::int64_t stamp,
                             std::set<std::int64_t>& shop_invoices) {
    const std::set<std::string> names = backup_names_in(folder);
    if (names.empty()) return;
    const fs::path chosen = folder / *std::next(names.begin(), random_between(0, static_cast<int>(names.size()) - 1));
    ChildProcess restore(writer_program, {"restore", data.string(), chosen.string(), std::to_string(stamp)});
    if (!restore.wait_for_end(milliseconds(120'000)) || restore.lines() != std::vector<std::string>{"restored"}) {
        figures.failure(figures.wrong_states, "a restore between backups did not finish: " + chosen.filename().string());
        return;
    }
    Connection conn = Connection::open_read_only((data / kMainDatabaseFile).string());
    std::set<std::int64_t> restored;
    auto ids = conn.prepare("SELECT id FROM invoices");
    while (ids.step()) {
        if (shop_invoices.count(ids.int64(0))) restored.insert(ids.int64(0));
    }
    shop_invoices = std::move(restored);
}

// What a folder of backups may hold after a clean backup: backups, the safety copies of the restores
// made between them, and the order the program keeps.
bool expected_in_backup_folder(const std::string& name) {
    return is_backup_file_name(name) || is_backup_file_name(name, kSafetyCopyPrefix) || name == kCopyOrderFile;
}

int crash_backups(int kills, const std::string& title) {
    Figures figures{title};
    TempFolder shop;
    const fs::path backups = shop.path() / "backups";
    std::set<std::int64_t> shop_invoices;  // the acknowledged invoices the shop must hold
    std::vector<AcknowledgedBackup> acknowledged_backups;
    std::set<std::string> found_whole;
    std::int64_t first_stamp = 1'700'000'000;
    while (figures.kills < kills && figures.runs < 4 * kills) {
        // Every fourth run begins with a restore, its clock set back by two years.
        if (figures.runs % 4 == 3 && fs::exists(backups)) {
            restore_between_backups(figures, shop.path(), backups, first_stamp - 2 * 366 * 86400, shop_invoices);
        }
        const auto child = run_and_kill(figures, {"backup", shop.path().string(), backups.string(), std::to_string(first_stamp)},
                                        milliseconds(random_between(0, 680)), {}, true);
        if (!child->killed()) figures.failure(figures.wrong_states, "the backup program ended by itself");
        collect_backup_lines(figures, *child, shop_invoices, acknowledged_backups);
        first_stamp += 100'000;  // the runs' clocks jump around each other's
        start_program(figures, shop.path());
        check_invoices(figures, shop.path() / kMainDatabaseFile, shop_invoices);
        if (fs::exists(backups) && fs::exists(shop.path() / kMainDatabaseFile)) {
            check_backup_folder(figures, backups, acknowledged_backups, shop_schema_version(shop.path()), found_whole);
        }
    }
    // One more backup after the last kill leaves no temporary file and no journal behind.
    const std::string last = fs::path(make_backup(main_database_of(shop.path()), backups, false, first_stamp).destination).filename();
    acknowledged_backups.push_back({last, shop_invoices});
    for (const auto& entry : fs::directory_iterator(backups)) {
        const std::string name = entry.path().filename().string();
        if (!expected_in_backup_folder(name)) figures.failure(figures.wrong_states, "left over after a clean backup: " + name);
    }
    check_backup_folder(figures, backups, acknowledged_backups, shop_schema_version(shop.path()), found_whole);
    std::printf("backups: %zu acknowledged backups, %zu acknowledged invoices in the shop\n", acknowledged_backups.size(),
                shop_invoices.size());
    return figures.report();
}

// ---- Restore ------------------------------------------------------------------------------------------

std::string setting(Connection& conn, const char* key) {
    return scalar(conn, std::string("SELECT value FROM tarvo_settings WHERE key='") + key + "'");
}

// A backup the program made of a shop of a few megabytes, taken while its sample shop was open.
fs::path make_restore_source(const fs::path& folder) {
    const fs::path data = folder / "source shop";
    fs::create_directories(data);
    prepare_database_file(data / kMainDatabaseFile);
    {
        Connection conn = open_connection(data / kMainDatabaseFile);
        conn.run("UPDATE tarvo_settings SET value=?1 WHERE key='tarvo_name'", std::string(kRestoredName));
        conn.execute(
            "INSERT INTO tarvo_settings(key, value) VALUES ('sample_open', '1');"
            "INSERT INTO backup_history(destination, created_at, success, message) VALUES ('/earlier.db', 5, 1, 'earlier');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " INSERT INTO parties(name, kind, note, created_at) SELECT 'party ' || i, 'customer', printf('%.1000c', 'x'), 1 FROM n;");
    }
    return make_backup(main_database_of(data), folder / "chosen", false, 1'600'000'000).destination;
}

// What the safety copy of a run must hold: the shop as it was before that run.
struct OldShop {
    std::string name;
    std::string version;
    std::string parties;
};

// A safety copy is a whole copy of the old shop of its run (told by its stamp): its schema version, its
// name and all of its records.
std::string safety_copy_fault(const fs::path& copy, const OldShop& old) {
    if (std::string fault = whole_copy(copy); !fault.empty()) return fault;
    try {
        Connection conn = Connection::open_read_only(copy.string());
        const std::string found = schema_version(conn) + " / " + setting(conn, "tarvo_name") + " / " + scalar(conn, "SELECT count(*) FROM parties");
        const std::string wanted = old.version + " / " + old.name + " / " + old.parties;
        return found == wanted ? "" : copy.filename().string() + ": holds " + found + " instead of " + wanted;
    } catch (const std::exception& e) {
        return copy.filename().string() + ": " + e.what();
    }
}

// A restore that reached the shop names its safety copy in its history row: that copy must be there,
// a whole copy of the shop as it was before the restore.
void require_named_safety_copy(Figures& figures, Connection& restored, const OldShop& old, std::int64_t stamp) {
    const std::string message = scalar(restored, "SELECT message FROM backup_history WHERE created_at = " + std::to_string(stamp));
    const std::string prefix = restore_history_message("");
    if (!message.starts_with(prefix)) {
        figures.failure(figures.wrong_states, "the restore's row names no safety copy: " + message);
        return;
    }
    const fs::path copy = message.substr(prefix.size());
    if (!fs::exists(copy)) {
        figures.failure(figures.broken_copies, "the safety copy the restore's row names is missing: " + copy.string());
    } else if (const std::string fault = safety_copy_fault(copy, old); !fault.empty()) {
        figures.failure(figures.broken_copies, fault);
    }
}

OldShop read_old_shop(const fs::path& main_file) {
    Connection conn = open_connection(main_file);
    return {setting(conn, "tarvo_name"), schema_version(conn), scalar(conn, "SELECT count(*) FROM parties")};
}

// The shop is the old one (untouched) or all of the restored one: its records, "sample_open" "0" and
// exactly one restore row beside the backup's own history, naming a safety copy of the old shop.
void check_restore(Figures& figures, const fs::path& data, const OldShop& old, std::int64_t stamp, bool finished) {
    const std::string& old_name = old.name;
    const fs::path main_file = data / kMainDatabaseFile;
    if (const std::string fault = whole_database(main_file); !fault.empty()) {
        figures.failure(figures.integrity_failures, fault);
        return;
    }
    Connection conn = Connection::open_existing(main_file.string());
    const std::string name = setting(conn, "tarvo_name");
    const std::string restore_rows = scalar(conn, "SELECT count(*) FROM backup_history WHERE created_at = " + std::to_string(stamp));
    if (name == old_name && !finished) {
        if (restore_rows != "0") figures.failure(figures.wrong_states, "the old shop has the restore's history row");
        if (scalar(conn, "SELECT count(*) FROM parties WHERE name = '" + old_name + "'") != "1") {
            figures.failure(figures.wrong_states, "the old shop lost its own record");
        }
    } else if (name == kRestoredName) {
        if (setting(conn, "sample_open") != "0") figures.failure(figures.wrong_states, "restored with sample_open " + setting(conn, "sample_open"));
        if (restore_rows != "1") figures.failure(figures.wrong_states, "restored with " + restore_rows + " restore rows");
        if (scalar(conn, "SELECT count(*) FROM backup_history") != "2") figures.failure(figures.wrong_states, "restored history is not the backup's row and the restore's");
        if (scalar(conn, "SELECT count(*) FROM parties") != "3000") figures.failure(figures.wrong_states, "restored records are not the backup's");
        if (scalar(conn, "SELECT count(*) FROM schema_migrations") != std::to_string(newest_schema_version())) figures.failure(figures.wrong_states, "restored schema is not current");
        require_named_safety_copy(figures, conn, old, stamp);
    } else {
        figures.failure(figures.wrong_states, "the shop is neither the old one nor the restored one: " + name);
    }
    const fs::path safety_folder = data / "backups";
    if (!fs::exists(safety_folder)) return;
    // A safety copy once named is never written again: each is checked once, then removed so that a long
    // run does not fill the disk.
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(safety_folder)) {
        if (is_backup_file_name(entry.path().filename().string(), "before-restore-")) copies.push_back(entry.path());
    }
    for (const fs::path& copy : copies) {
        if (copy.filename() != "before-restore-" + format_backup_stamp(stamp) + ".db") {
            figures.failure(figures.wrong_states, "a safety copy of another run: " + copy.filename().string());
        } else if (const std::string fault = safety_copy_fault(copy, old); !fault.empty()) {
            figures.failure(figures.broken_copies, fault);
        }
        fs::remove(copy);
    }
}

// How long one restore of the source takes here: the random kills fall within it.
milliseconds time_one_restore(const fs::path& source, const fs::path& folder) {
    const fs::path data = folder / "timing";
    const auto started = Clock::now();
    ChildProcess child(writer_program, {"restore", data.string(), source.string(), "1500000000"});
    if (!child.wait_for_end(milliseconds(120'000)) || child.lines() != std::vector<std::string>{"restored"}) {
        throw std::runtime_error("a restore without a kill did not finish");
    }
    return std::chrono::duration_cast<milliseconds>(Clock::now() - started);
}

// The boundaries between the steps of a restore: after the safety copy is written, flushed, named;
// after the restored content is finished in its scratch file; during and after the copy into the shop.
const char* const kRestoreStops[] = {"copy-written", "copy-synced", "copy-named", "safety-copy", "staged",
                                     "copy-step:1",  "copy-step:8", "copied"};

int crash_restore(int kills, const std::string& title) {
    Figures figures{title};
    TempFolder files;
    const fs::path source = make_restore_source(files.path());
    const int duration = static_cast<int>(time_one_restore(source, files.path()).count());
    std::printf("restore: one restore of the %lld-byte backup takes %d ms\n",
                static_cast<long long>(fs::file_size(source)), duration);
    const fs::path data = files.path() / "shop";
    fs::create_directories(data);
    prepare_database_file(data / kMainDatabaseFile);
    const int boundary_runs = static_cast<int>(std::size(kRestoreStops));
    for (int run = 0; figures.kills < kills + boundary_runs && run < 4 * (kills + boundary_runs); ++run) {
        // The old shop of this run: named after it, with a record of its own.
        const std::string old_name = "old shop " + std::to_string(run);
        {
            Connection conn = open_connection(data / kMainDatabaseFile);
            conn.run("UPDATE tarvo_settings SET value=?1 WHERE key='tarvo_name'", old_name);
            conn.run("INSERT INTO parties(name, kind, created_at) VALUES (?1, 'customer', 1)", old_name);
        }
        const OldShop old = read_old_shop(data / kMainDatabaseFile);
        const std::int64_t stamp = 1'700'000'000 + run;
        const std::vector<std::string> args = {"restore", data.string(), source.string(), std::to_string(stamp)};
        std::unique_ptr<ChildProcess> child;
        if (run < boundary_runs) {
            child = run_and_kill(figures, args, milliseconds(120'000), {{"KILOMARK_CRASH_STOP_AT", kRestoreStops[run]}});
            if (!child->killed()) figures.failure(figures.wrong_states, std::string("never reached ") + kRestoreStops[run]);
        } else {
            child = run_and_kill(figures, args, milliseconds(random_between(0, duration + duration / 5)));
        }
        const bool finished = !child->lines().empty() && child->lines().back() == "restored";
        start_program(figures, data);
        check_restore(figures, data, old, stamp, finished);
    }
    return figures.report();
}

// ---- Sample shop ---------------------------------------------------------------------------------------

struct SampleBefore {
    std::string sample_open;  // "" when absent
    bool sample_file = false;
    std::string marker;  // a record put into the old "sample.db" to tell it from a fresh one
};

bool is_file(const fs::path& path) { return is_regular_database_file(path); }

// What the next start opens must be whole and be the old or the new state: "sample_open" "1" only with a
// whole sample shop and the choice recorded; "sample.db", when there, whole and old or freshly built.
void check_sample(Figures& figures, const fs::path& data, const std::string& operation, const SampleBefore& before,
                  bool finished) {
    const fs::path main_file = data / kMainDatabaseFile;
    const fs::path sample = data / kSampleDatabaseFile;
    if (const std::string fault = whole_database(main_file); !fault.empty()) {
        figures.failure(figures.integrity_failures, fault);
        return;
    }
    Connection main = Connection::open_existing(main_file.string());
    const std::string sample_open = setting(main, "sample_open");
    const std::string wanted = operation == "leave" ? "0" : "1";
    if (sample_open != before.sample_open && sample_open != wanted) {
        figures.failure(figures.wrong_states, "sample_open is " + sample_open);
    }
    if (finished && sample_open != wanted) figures.failure(figures.wrong_states, "finished with sample_open " + sample_open);
    if (sample_open != before.sample_open && setting(main, "welcome_done") != "1") {
        figures.failure(figures.wrong_states, "the choice was stored without welcome_done");
    }
    if (sample_open == "1" && !is_file(sample)) figures.failure(figures.wrong_states, "sample_open is 1 without sample.db");
    if (!is_file(sample)) {
        if (before.sample_file) figures.failure(figures.wrong_states, "sample.db is gone");
        return;
    }
    if (const std::string fault = whole_database(sample); !fault.empty()) {
        figures.failure(figures.integrity_failures, fault);
        return;
    }
    Connection conn = Connection::open_existing(sample.string());
    const bool old_file = before.sample_file && scalar(conn, "SELECT count(*) FROM parties WHERE name = '" + before.marker + "'") == "1";
    const bool fresh_file = setting(conn, "tarvo_name") == kSampleName && scalar(conn, "SELECT count(*) FROM parties WHERE name LIKE 'marker %'") == "0";
    if (!old_file && !fresh_file) figures.failure(figures.wrong_states, "sample.db is neither the old one nor a fresh one");
    if (operation == "open fresh" && sample_open == "1" && before.sample_open != "1" && !fresh_file) {
        figures.failure(figures.wrong_states, "opened a fresh sample shop on the old file");
    }
    if (operation != "open fresh" && before.sample_file && !old_file) figures.failure(figures.wrong_states, "the sample file was replaced");
}

SampleBefore mark_sample_state(const fs::path& data, int run) {
    SampleBefore before;
    {
        Connection main = open_connection(data / kMainDatabaseFile);
        before.sample_open = setting(main, "sample_open");
    }
    const fs::path sample = data / kSampleDatabaseFile;
    before.sample_file = is_file(sample);
    if (before.sample_file) {
        before.marker = "marker " + std::to_string(run);
        Connection conn = open_connection(sample);
        conn.run("INSERT INTO parties(name, kind, created_at) VALUES (?1, 'customer', 1)", before.marker);
    }
    return before;
}

struct SampleOperation {
    const char* name;
    std::vector<std::string> args;  // after the data folder
    const char* done;
};

const SampleOperation kSampleOperations[] = {
    {"open fresh", {"open-sample", "1"}, "opened"},
    {"open", {"open-sample", "0"}, "opened"},
    {"leave", {"leave-sample"}, "left"},
};

// Each operation stopped after each of its steps: the build finished, the new file in place, the choice
// stored; the safety copy's steps do not apply.
struct SampleStop {
    int operation;
    const char* step;
};
const SampleStop kSampleStops[] = {{0, "sample-built"}, {0, "sample-renamed"}, {0, "sample-chosen"},
                                   {1, "sample-chosen"}, {2, "sample-left"},   {0, "sample-built"},
                                   {2, "sample-left"},   {0, "sample-renamed"}};

int crash_sample(int kills) {
    Figures figures{"sample"};
    TempFolder files;
    const fs::path data = files.path() / "shop";
    fs::create_directories(data);
    prepare_database_file(data / kMainDatabaseFile);

    const auto started = Clock::now();
    {
        ChildProcess build(writer_program, {"open-sample", data.string(), "1"});
        if (!build.wait_for_end(milliseconds(300'000)) || build.lines() != std::vector<std::string>{"opened"}) {
            throw std::runtime_error("building the sample shop without a kill did not finish");
        }
    }
    const int duration = static_cast<int>(std::chrono::duration_cast<milliseconds>(Clock::now() - started).count());
    std::printf("sample: one fresh build takes %d ms\n", duration);

    const int boundary_runs = static_cast<int>(std::size(kSampleStops));
    for (int run = 0; figures.kills < kills + boundary_runs && run < 4 * (kills + boundary_runs); ++run) {
        const bool at_boundary = run < boundary_runs;
        const SampleOperation& operation = kSampleOperations[at_boundary ? kSampleStops[run].operation : random_between(0, 2)];
        const SampleBefore before = mark_sample_state(data, run);
        std::vector<std::string> args = {operation.args[0], data.string()};
        args.insert(args.end(), operation.args.begin() + 1, operation.args.end());
        std::unique_ptr<ChildProcess> child;
        if (at_boundary) {
            child = run_and_kill(figures, args, milliseconds(300'000), {{"KILOMARK_CRASH_STOP_AT", kSampleStops[run].step}});
            if (!child->killed()) figures.failure(figures.wrong_states, std::string("never reached ") + kSampleStops[run].step);
        } else {
            const int limit = std::string(operation.name) == "open fresh" ? duration + duration / 5 : 60;
            child = run_and_kill(figures, args, milliseconds(random_between(0, limit)));
        }
        const bool finished = !child->lines().empty() && child->lines().back() == operation.done;
        // Looked at before the next start, which clears what a killed build left.
        const bool built = finished && std::string(operation.name) == "open fresh";
        if (built && (is_file(data / "sample-building.db") || fs::exists(data / "sample-building.db-wal"))) {
            figures.failure(figures.wrong_states, "a finished build left its building file");
        }
        start_program(figures, data);
        if (fs::exists(data / "sample-building.db")) figures.failure(figures.wrong_states, "the start left the building file");
        check_sample(figures, data, operation.name, before, finished);
    }
    return figures.report();
}

int kills_wanted(int argc, char** argv) {
    if (argc > 3) return std::atoi(argv[3]);
    if (const char* kills = std::getenv("KILOMARK_CRASH_KILLS")) return std::atoi(kills);
    return 50;
}

// A scenario and the variant of the program it runs: the variants must make the scenario fail.
struct Scenario {
    const char* name;
    const char* variant;  // KILOMARK_CRASH_VARIANT for the program, or none
};

const Scenario kScenarios[] = {
    {"writes", nullptr},
    {"writes-acknowledged-early", nullptr},
    {"writes-deleting-log", "delete-log"},
    {"backups", nullptr},
    {"backups-with-empty-copies", "empty-copy"},
    {"backups-pruning-by-name", "prune-by-name"},
    {"backups-failing", "failing-backup"},
    {"restore", nullptr},
    {"restore-with-empty-copies", "empty-copy"},
    {"restore-deleting-safety-copy", "delete-safety-copy"},
    {"sample", nullptr},
};

int run_scenario(const Scenario& scenario, int kills) {
    const std::string name = scenario.name;
    const bool must_fail = scenario.variant || name == "writes-acknowledged-early";
    const std::string title = must_fail ? name + " (must fail)" : name;
    if (scenario.variant) ::setenv("KILOMARK_CRASH_VARIANT", scenario.variant, 1);
    if (name.starts_with("writes")) return crash_writes(kills, name == "writes-acknowledged-early", title);
    if (name.starts_with("backups")) return crash_backups(kills, title);
    if (name.starts_with("restore")) return crash_restore(kills, title);
    return crash_sample(kills);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: crash_test <crash_writer> <scenario> [kills]; scenarios:";
        for (const Scenario& scenario : kScenarios) std::cerr << " " << scenario.name;
        std::cerr << "\n";
        return 2;
    }
    writer_program = fs::absolute(argv[1]).string();
    const std::string wanted = argv[2];
    const int kills = kills_wanted(argc, argv);
    ::unsetenv("KILOMARK_CRASH_VARIANT");
    for (const Scenario& scenario : kScenarios) {
        if (wanted != scenario.name) continue;
        try {
            return run_scenario(scenario, kills);
        } catch (const std::exception& e) {
            std::cerr << wanted << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "unknown scenario " << wanted << "\n";
    return 2;
}
