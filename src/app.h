#pragma once
// What every command receives: the shared Database state, the shell, and the two thread pools.
#include <asio/thread_pool.hpp>

#include <memory>
#include <optional>

#include "command_error.h"
#include "shell_port.h"
#include "store.h"

namespace kilomark {

class App {
public:
    App(ShellPort& shell, std::size_t worker_threads = 4, std::size_t blocking_threads = 2)
        : shell_(shell), workers_(worker_threads), blocking_(blocking_threads) {}
    ~App() {
        workers_.join();
        blocking_.join();
    }

    // Registered by the setup hook before any command is delivered.
    void publish_database(Database db) { database_ = std::move(db); }
    const Database& database() const {
        if (!database_) throw CommandError("state not managed for field `state`: the database is not ready");
        return *database_;
    }

    ShellPort& shell() { return shell_; }
    // Command tasks run here.
    asio::thread_pool& workers() { return workers_; }
    // Long work (building the sample shop, backups, restores) runs here so no worker is held.
    asio::thread_pool& blocking() { return blocking_; }

private:
    ShellPort& shell_;
    std::optional<Database> database_;
    asio::thread_pool workers_;
    asio::thread_pool blocking_;
};

}  // namespace kilomark
