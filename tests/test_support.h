#pragma once
// Shared test fixtures: a temporary data folder with a prepared "kilomark.db", a fake shell, and a way
// to call commands exactly as the interface does and wait for their answers.
#include <cstdint>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "dispatch/dispatcher.h"

namespace kilomark::testing {

inline constexpr std::int64_t kDay = 86'400;  // seconds

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FakeShell : public ShellPort {
public:
    void set_main_window_title(const std::string& title) override;
    bool has_main_window() const override { return main_window; }
    std::optional<std::filesystem::path> ask_save_path(const SaveDialogRequest& request) override;
    void open_with_default_handler(const std::string& target) override;

    std::string title() const;
    std::vector<std::string> launched() const;

    bool main_window = true;
    std::optional<std::filesystem::path> save_answer;  // what the save dialog answers; none = cancel
    std::optional<std::string> launch_failure;         // when set, launching throws with this text
    std::vector<SaveDialogRequest> save_requests;

private:
    mutable std::mutex mutex_;
    std::string title_;
    std::vector<std::string> launched_;
};

// What a command answered.
struct Outcome {
    bool ok = false;
    std::string json;    // the reply text when ok and not bytes
    std::string error;   // the error text when not ok
    bool is_bytes = false;
    std::vector<std::uint8_t> bytes;

    nlohmann::json value() const { return nlohmann::json::parse(json); }
    // Parsed with the keys in the order the command wrote them.
    nlohmann::ordered_json ordered() const { return nlohmann::ordered_json::parse(json); }
};

// A shop in a temporary folder: "kilomark.db" prepared, the state published, the commands reachable.
class Shop {
public:
    Shop();
    explicit Shop(const std::filesystem::path& data_folder);

    // Calls a command with its arguments as JSON text and waits for the answer. Unknown names answer
    // the shell's not-found error.
    Outcome call(const std::string& name, const std::string& args_json = "{}");
    Outcome call(const std::string& name, const nlohmann::json& args) { return call(name, args.dump()); }
    // Starts a call without waiting (for ordering tests).
    std::future<Outcome> start(const std::string& name, const std::string& args_json);

    const std::filesystem::path& folder() const { return folder_; }
    Database& database() { return db_; }
    Connection connect() { return open_connection(db_.main_file()); }
    FakeShell shell;

private:
    std::optional<TempFolder> temp_;
    std::filesystem::path folder_;
    Database db_;

public:
    App app;
};

// A call's reply text, or "error: " and the refusal.
inline std::string answer(Shop& shop, const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    const Outcome o = shop.call(name, args);
    return o.ok ? o.json : "error: " + o.error;
}

// Runs a query and returns the first column of every row as text ("NULL" for NULL).
std::vector<std::string> column(Connection& conn, const std::string& sql);
std::string scalar(Connection& conn, const std::string& sql);

// The newest schema version as text, as a query of schema_migrations answers it.
std::string newest_version_text();
// The versions from `first` to the newest, comma-separated, as group_concat answers them in order.
std::string versions_from(std::int64_t first);

}  // namespace kilomark::testing
