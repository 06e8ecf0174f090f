/*
 * Implements the shared test fixtures. TempFolder makes a unique folder with mkdtemp and deletes
 * it when destroyed. FakeShell records titles, save requests and launches behind one mutex, so
 * commands running on other threads can call it. Shop prepares the database file and publishes it
 * to its App. Its start method dispatches a command through a PromiseChannel that turns the reply
 * or the rejection into an Outcome future.
 */
#include "test_support.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace kilomark::testing {

TempFolder::TempFolder() {
    // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern is a mutable
    // std::string passed through data().
    std::string pattern = (std::filesystem::temp_directory_path() / "kilomark-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing, so a failed removal is silently
    // left behind.
    std::filesystem::remove_all(path_, ec);
}

void FakeShell::set_main_window_title(const std::string& title) {
    std::lock_guard lock(mutex_);
    title_ = title;
}

std::string FakeShell::title() const {
    std::lock_guard lock(mutex_);
    return title_;
}

// Each request is kept for later checks. An empty save_answer stands for a cancelled dialog.
std::optional<std::filesystem::path> FakeShell::ask_save_path(const SaveDialogRequest& request) {
    std::lock_guard lock(mutex_);
    save_requests.push_back(request);
    return save_answer;
}

void FakeShell::open_with_default_handler(const std::string& target) {
    std::lock_guard lock(mutex_);
    // The failure is thrown before recording, so a failed launch never appears in launched().
    if (launch_failure) throw std::runtime_error(*launch_failure);
    launched_.push_back(target);
}

std::vector<std::string> FakeShell::launched() const {
    std::lock_guard lock(mutex_);
    return launched_;
}

namespace {

class PromiseChannel : public ReplyChannel {
public:
    // Each channel can answer only once, because a std::promise accepts one value.
    void resolve(Reply reply) override {
        Outcome o;
        o.ok = true;
        o.is_bytes = reply.is_bytes;
        o.json = reply.take_json_text();
        o.bytes = std::move(reply.bytes);
        promise.set_value(std::move(o));
    }
    // ok keeps its default false, so a rejection is told apart from a reply by ok alone.
    void reject(std::string error_text) override {
        Outcome o;
        o.error = std::move(error_text);
        promise.set_value(std::move(o));
    }
    std::promise<Outcome> promise;
};

}  // namespace

// temp_ is declared before folder_, so the temporary folder exists before folder_ copies its path.
Shop::Shop() : temp_(std::in_place), folder_(temp_->path()), app(shell) {
    db_ = Database{folder_, std::make_shared<std::atomic<bool>>(false)};
    prepare_database_file(db_.main_file());
    app.publish_database(db_);
}

// temp_ stays empty here, so the given folder is not deleted when the Shop is destroyed.
Shop::Shop(const std::filesystem::path& data_folder) : folder_(data_folder), app(shell) {
    db_ = Database{folder_, std::make_shared<std::atomic<bool>>(false)};
    prepare_database_file(db_.main_file());
    app.publish_database(db_);
}

std::future<Outcome> Shop::start(const std::string& name, const std::string& args_json) {
    auto channel = std::make_shared<PromiseChannel>();
    auto future = channel->promise.get_future();
    // A false return means no command has that name. Rejecting it here makes sure the future
    // always receives a value.
    if (!dispatch_command(app, CommandCall{name, args_json, channel})) {
        channel->reject(command_not_found(name));
    }
    return future;
}

Outcome Shop::call(const std::string& name, const std::string& args_json) { return start(name, args_json).get(); }

std::vector<std::string> column(Connection& conn, const std::string& sql) {
    auto stmt = conn.prepare(sql);
    std::vector<std::string> out;
    while (stmt.step()) out.push_back(stmt.is_null(0) ? "NULL" : stmt.text(0));
    return out;
}

std::string scalar(Connection& conn, const std::string& sql) {
    auto values = column(conn, sql);
    // No rows gives "", the same as a row holding empty text.
    return values.empty() ? "" : values.front();
}

std::string newest_version_text() { return std::to_string(newest_schema_version()); }

std::string versions_from(std::int64_t first) {
    std::string out;
    // With first 1 and newest 3 this gives "1,2,3". A first above the newest version gives "".
    for (std::int64_t v = first; v <= newest_schema_version(); ++v) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

}  // namespace kilomark::testing
