#pragma once
// What every command receives: the shared Database state, the shell, and the thread pools (worker_pool.h).
#include <asio/steady_timer.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "app/passcode_wait.h"
#include "app/shell_port.h"
#include "app/worker_pool.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "files/unfinished_files.h"
#include "kept/kept_answers.h"
#include "store/log_keeper.h"
#include "store/store.h"

namespace kilomark {

class App {
public:
    App(ShellPort& shell, std::size_t worker_threads = 4, std::size_t blocking_threads = 2)
        : shell_(shell),
          passcode_wait_([this](auto delay, auto work) { return after_delay(delay, std::move(work)); }, now_unix_millis),
          workers_(worker_threads, Priority::ordinary),
          background_(worker_threads, Priority::background),
          blocking_(blocking_threads, Priority::ordinary) {}
    ~App() {
        passcode_wait_.close();  // a waiting passcode would otherwise hold the end for up to 30 s
        workers_.join();
        background_.join();
        blocking_.join();
    }

    // Registered by the setup hook before any command is delivered, once the shop's file is prepared.
    void publish_database(Database db) {
        log_keeper_.open(db.main_file());
        unfinished_files_.open(db.data_folder / kUnfinishedFilesFolder);
        database_ = std::move(db);
    }
    const Database& database() const {
        if (!database_) throw CommandError("پایگاه داده هنوز آماده نیست");
        return *database_;
    }

    // Called as the program ends without waiting for its threads: the file is then left whole unless a
    // command is still writing.
    void close_log_keeper() { log_keeper_.close(); }
    // Holds the shop's file again after close_log_keeper.
    void reopen_log_keeper() {
        if (database_) log_keeper_.open(database_->main_file());
    }
    // Tells whether the shop's file changed since a list was kept in memory.
    const LogKeeper& log_keeper() const { return log_keeper_; }
    // The lists kept in memory while the shop is unchanged.
    KeptAnswers& kept_answers() { return kept_answers_; }
    // Files being written beside a user's file, removed if the program ends before they are in place.
    UnfinishedFiles& unfinished_files() { return unfinished_files_; }
    // Settings passcodes wait their turn here.
    PasscodeWait& passcode_wait() { return passcode_wait_; }

    ShellPort& shell() { return shell_; }
    // Marks the whole-shop list `name` as asked for; answers whether it had been asked for before.
    bool asked_before(std::string_view name) {
        std::lock_guard lock(lists_asked_mutex_);
        return !lists_asked_.insert(name).second;
    }

    // Command tasks run here.
    asio::io_context& workers() { return workers_.context(); }
    // The whole-shop lists the page reads again after every change, below the page's priority.
    asio::io_context& background() { return background_.context(); }
    // Long work (building the sample shop, backups, restores) runs here so no worker is held. At the
    // ordinary priority: a restore or backup holds the saves that wait for it.
    asio::io_context& blocking() { return blocking_.context(); }

private:
    // Runs `work` on the worker pool once `delay` has passed; no thread waits meanwhile.
    std::function<void()> after_delay(std::chrono::milliseconds delay, std::function<void()> work) {
        auto timer = std::make_shared<asio::steady_timer>(workers_.context(), delay);
        timer->async_wait([timer, work = std::move(work)](const std::error_code& error) {
            if (!error) work();
        });
        return [timer] { timer->cancel(); };
    }

    ShellPort& shell_;
    std::optional<Database> database_;
    LogKeeper log_keeper_;  // closed after the pools have finished every command
    KeptAnswers kept_answers_;
    UnfinishedFiles unfinished_files_;
    PasscodeWait passcode_wait_;
    std::mutex lists_asked_mutex_;
    std::set<std::string_view> lists_asked_;  // names from the command table, which outlives every App
    WorkerPool workers_;
    WorkerPool background_;
    WorkerPool blocking_;
};

}  // namespace kilomark
