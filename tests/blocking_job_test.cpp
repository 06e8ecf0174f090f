// Work handed to the blocking pool: its result and its own error come back to the waiting task as they
// are; any other failure is answered with the caller's message and the runtime's text.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/blocking_job.h"
#include "test_support.h"

namespace kilomark {
namespace {

constexpr const char* kNotCompleted = "ساخت اتوسرویس نمونه ناموفق بود";

std::string outcome(App& app, const std::function<int()>& job) {
    try {
        return std::to_string(run_blocking_job(app, kNotCompleted, job));
    } catch (const CommandError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(BlockingJob, AnswersAndFailures) {
    testing::Shop shop;
    struct Case {
        const char* name;
        std::function<int()> job;
        std::string want;
    };
    const Case cases[] = {
        {"a result", [] { return 42; }, "42"},
        {"the job's own sentence unchanged", []() -> int { throw CommandError("پاک کردن ناموفق بود"); },
         "error: پاک کردن ناموفق بود"},
        {"an abnormal end", []() -> int { throw std::runtime_error("disk vanished"); },
         std::string("error: ") + kNotCompleted + ": disk vanished"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(shop.app, c.job), c.want) << c.name;
}

TEST(BlockingJob, RunsOnTheBlockingPool) {
    testing::Shop shop;
    asio::io_context& blocking = shop.app.blocking();
    EXPECT_TRUE(run_blocking_job(shop.app, kNotCompleted, [&] { return blocking.get_executor().running_in_this_thread(); }));
}

}  // namespace
}  // namespace kilomark
