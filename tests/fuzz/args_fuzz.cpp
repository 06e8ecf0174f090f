// Feeds arbitrary bytes to the dispatcher as a command call against a throw-away shop. An input is the
// command's name, a line feed, then the argument text as the page would send it; the name line is
// fuzzed as much as the arguments. What must hold for every input:
//   - the call is answered exactly once (a call never answered is caught by the fuzzer's timeout);
//   - a success is valid JSON (a picture's bytes excepted), and so are the changed records a list sends a
//     page that names as the version it holds the digits of the argument text;
//   - the shop's read commands still answer afterwards.
// A crash, a sanitizer report or an abort below is a finding.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/passcode_wait.h"
#include "dispatch/dispatcher.h"
#include "kept/kept_versions.h"
#include "store/store.h"

namespace {

using namespace kilomark;

// A shell without windows: no dialog is answered, nothing is opened.
class NoWindows : public ShellPort {
public:
    void set_main_window_title(const std::string&) override {}
    bool has_main_window() const override { return false; }
    std::optional<std::filesystem::path> ask_save_path(const SaveDialogRequest&) override { return std::nullopt; }
    void open_with_default_handler(const std::string&) override {}
};

[[noreturn]] void finding(const std::string& what, std::string_view name) {
    std::fprintf(stderr, "FINDING: %s (command `%.*s`)\n", what.c_str(), static_cast<int>(name.size()), name.data());
    std::abort();
}

struct Answer {
    bool ok = false;
    bool is_bytes = false;
    std::string text;
};

class CountingChannel : public ReplyChannel {
public:
    CountingChannel(std::string name, std::string held) : name_(std::move(name)), held_(std::move(held)) {}
    void resolve(Reply reply) override {
        if (reply.versions) {
            const ListAnswer list = reply.versions->answer(reply, held_version(held_));
            if (list.kind == ListAnswer::Kind::changes && !nlohmann::json::accept(list.rows))
                finding("changed records that are not JSON", name_);
        }
        answer(Answer{true, reply.is_bytes, reply.take_json_text()});
    }
    void reject(std::string error_text) override { answer(Answer{false, false, std::move(error_text)}); }
    std::future<Answer> future() { return promise_.get_future(); }

private:
    void answer(Answer a) {
        if (answers_.fetch_add(1) != 0) finding("answered twice", name_);
        promise_.set_value(std::move(a));
    }
    std::string name_;
    std::string held_;  // the version a page would name
    std::atomic<int> answers_{0};
    std::promise<Answer> promise_;
};

// Commands that leave the shop's folder (backups, restores, the sample shop) or wipe it are not run.
bool leaves_the_shop(std::string_view name) {
    constexpr std::string_view kSkipped[] = {"reset_database", "open_sample", "leave_sample", "run_backup_now",
                                              "restore_backup"};
    for (const auto skipped : kSkipped) {
        if (name == skipped) return true;
    }
    return false;
}

class ThrowAwayShop {
public:
    ThrowAwayShop() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kilomark-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        db_ = Database{folder_, std::make_shared<std::atomic<bool>>(false)};
        prepare_database_file(db_.main_file());
        app_ = std::make_unique<App>(shell_);
        // Wrong passcodes would make later checks wait for real; the wait itself has its own tests.
        app_->passcode_wait().replace_timing(
            [](std::chrono::milliseconds, std::function<void()> work) {
                work();
                return std::function<void()>([] {});
            },
            [] { return std::int64_t{0}; });
        app_->publish_database(db_);
    }
    ~ThrowAwayShop() {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    Answer call(const std::string& name, std::string args) {
        std::string digits;
        for (const char c : args) {
            if (c >= '0' && c <= '9') digits += c;
        }
        auto channel = std::make_shared<CountingChannel>(name, std::move(digits));
        auto answered = channel->future();
        if (!dispatch_command(*app_, CommandCall{name, std::move(args), channel})) {
            channel->reject(command_not_found(name));
        }
        Answer a = answered.get();
        if (a.ok && !a.is_bytes && !nlohmann::json::accept(a.text)) finding("a success that is not JSON", name);
        return a;
    }

private:
    std::filesystem::path folder_;
    NoWindows shell_;
    Database db_;
    std::unique_ptr<App> app_;
};

// A new shop every so often keeps the lists short, so the run stays fast.
constexpr int kCallsPerShop = 2000;
std::unique_ptr<ThrowAwayShop> shop;
int calls_on_this_shop = 0;

void check_reads_still_answer() {
    // These answer on any shop the commands can make.
    for (const char* read : {"get_tarvo_data", "list_categories", "get_settings_password_status"}) {
        if (!shop->call(read, "{}").ok) finding("a read command failed after the call", read);
    }
    // These must answer, once, with JSON or an error.
    for (const char* read : {"list_accounts", "list_parties", "list_products", "list_vehicles", "list_cheques",
                             "list_invoice_drafts", "list_service_dues"}) {
        shop->call(read, "{}");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit([] { shop.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string name(input.substr(0, line_end));
    std::string args = line_end == std::string_view::npos ? std::string() : std::string(input.substr(line_end + 1));
    if (leaves_the_shop(name)) return 0;

    if (!shop || ++calls_on_this_shop > kCallsPerShop) {
        shop.reset();
        shop = std::make_unique<ThrowAwayShop>();
        calls_on_this_shop = 0;
    }
    shop->call(name, std::move(args));
    // One read after every call; all of them now and then, where they cost more than the call.
    if (calls_on_this_shop % 64 == 0) {
        check_reads_still_answer();
    } else if (!shop->call("list_categories", "{}").ok) {
        finding("a read command failed after the call", "list_categories");
    }
    return 0;
}
