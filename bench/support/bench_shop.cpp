/*
 * Sets up one benchmark shop per process by copying the cached ten-year database into a new
 * temporary folder and publishing it to an App whose shell shows nothing. Each call becomes a
 * dispatched command, and the caller waits on a promise for its reply. The destructor drops the
 * App before it deletes the folder.
 */
#include "bench_shop.h"

#include <cstdlib>
#include <future>

#include "app/process_memory.h"

namespace kilomark::bench {

namespace {

// Passes a command's outcome to a waiting caller through a promise. Resolve and reject each set
// the promise, so only one of them may run per channel.
class FutureChannel : public ReplyChannel {
public:
    explicit FutureChannel(bool whole_text) : whole_text_(whole_text) {}
    void resolve(Reply reply) override {
        // With whole_text the full JSON comes from take_json_text. Otherwise json_text is moved as
        // answered, which for a kept list is "null".
        promise.set_value({true, whole_text_ ? reply.take_json_text() : std::move(reply.json_text)});
    }
    void reject(std::string error) override { promise.set_value({false, std::move(error)}); }
    std::promise<CallResult> promise;

private:
    bool whole_text_;
};

// An unset variable and an empty one both give the fallback.
std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

BenchShop& BenchShop::instance() {
    static BenchShop shop;
    return shop;
}

// std::stod throws when KILOMARK_BENCH_SCALE is not a number, so the shop is never built.
BenchShop::BenchShop() : scale_(std::stod(env_or("KILOMARK_BENCH_SCALE", "1"))) {
    set_up_memory_as_the_program();  // before the first connection, as the program does
    const auto cached = cached_ten_year_shop(env_or("KILOMARK_BENCH_CACHE", "build/bench-cache"), scale_);
    std::string pattern = (std::filesystem::temp_directory_path() / "kilomark-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    file_ = folder_ / kMainDatabaseFile;
    std::filesystem::copy_file(cached, file_);
    // The App is created only after the copy is in place, and the database is then published with
    // a cancel flag that starts false.
    app_ = std::make_unique<App>(shell_);
    app_->publish_database(Database{folder_, std::make_shared<std::atomic<bool>>(false)});
}

BenchShop::~BenchShop() {
    app_.reset();  // every command done and the file closed first
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

CallResult BenchShop::call(const std::string& name, const std::string& args_json) {
    return call(name, args_json, false);
}

CallResult BenchShop::call_for_text(const std::string& name, const std::string& args_json) {
    return call(name, args_json, true);
}

CallResult BenchShop::call(const std::string& name, const std::string& args_json, bool whole_text) {
    auto channel = std::make_shared<FutureChannel>(whole_text);
    auto answer = channel->promise.get_future();
    // For an unknown command name, a failure is returned at once instead of waiting on a future
    // that nothing would set.
    if (!dispatch_command(*app_, CommandCall{name, args_json, channel})) return {false, command_not_found(name)};
    // Blocks until the channel is resolved or rejected.
    return answer.get();
}

}  // namespace kilomark::bench
