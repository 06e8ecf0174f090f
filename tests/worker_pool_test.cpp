// The whole-shop lists the page reads again after a change are read below the priority of the page's
// drawing (the web process) and of the commands a clerk waits on, so neither loses the processor to them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/worker_pool.h"
#include "dispatch/dispatcher.h"
#include "test_support.h"

namespace kilomark {
namespace {

int nice_of_this_thread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// Each of the context's `threads` threads, held together until all have arrived (so no thread answers
// twice): its id and nice value.
std::set<std::pair<pid_t, int>> every_thread_of(asio::io_context& context, std::size_t threads) {
    struct Meeting {
        std::mutex mutex;
        std::condition_variable all_in;
        std::set<std::pair<pid_t, int>> seen;
    };
    // Shared: a thread may still be waking from the wait after this function has returned.
    const auto meeting = std::make_shared<Meeting>();
    for (std::size_t i = 0; i < threads; ++i) {
        asio::post(context, [meeting, threads] {
            std::unique_lock lock(meeting->mutex);
            meeting->seen.emplace(gettid(), nice_of_this_thread());
            meeting->all_in.notify_all();
            meeting->all_in.wait(lock, [&] { return meeting->seen.size() == threads; });
        });
    }
    std::unique_lock lock(meeting->mutex);
    meeting->all_in.wait(lock, [&] { return meeting->seen.size() == threads; });
    return meeting->seen;
}

int lowered_nice() { return std::min(nice_of_this_thread() + kBackgroundNiceStep, 19); }

void expect_every_thread_at(const std::set<std::pair<pid_t, int>>& threads, std::size_t count, int want,
                            const char* pool) {
    EXPECT_EQ(threads.size(), count) << pool;
    for (const auto& [thread, nice] : threads) {
        EXPECT_NE(thread, gettid()) << pool;
        EXPECT_EQ(nice, want) << pool << ": thread " << thread;
    }
}

TEST(WorkerPool, OnlyTheBackgroundPoolsThreadsRunBelowTheirStarter) {
    testing::Shop shop;  // the App as the program makes it: four threads a pool of commands, two for long jobs
    expect_every_thread_at(every_thread_of(shop.app.background(), 4), 4, lowered_nice(), "background");
    expect_every_thread_at(every_thread_of(shop.app.workers(), 4), 4, nice_of_this_thread(), "workers");
    // A restore or backup holds the saves waiting for it: it must not wait below them.
    expect_every_thread_at(every_thread_of(shop.app.blocking(), 2), 2, nice_of_this_thread(), "blocking");
}

// Where a command answers, the nice value of its thread.
class NiceOfTheAnswer final : public ReplyChannel {
public:
    void resolve(Reply) override { told(); }
    void reject(std::string) override { told(); }
    int wait() {
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return nice_.has_value(); });
        return *nice_;
    }

private:
    void told() {
        std::lock_guard lock(mutex_);
        nice_ = nice_of_this_thread();
        answered_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<int> nice_;
};

// The page's kept lists (and the reminders' summary) are read again after every change: each later call
// runs on the background pool, the first (what the start's first page waits on) at the ordinary priority,
// like every other command a worker runs: a clerk waits on it.
TEST(WorkerPool, TheListsThePageReadsAgainAfterAChangeAnswerFromTheBackground) {
    const std::set<std::string_view> kept_lists = {
        "list_vehicles", "list_parties",      "list_products",     "list_accounts",           "list_categories",
        "list_due_cheques", "list_due_expenses", "list_service_dues", "get_service_due_summary",
    };
    testing::Shop shop;
    std::set<std::string_view> in_background;
    for (const CommandEntry& entry : command_table()) {
        if (entry.runs == Runs::in_background) in_background.insert(entry.name);
    }
    EXPECT_EQ(in_background, kept_lists);
    const std::pair<std::string, int> calls[] = {
        {"list_vehicles", nice_of_this_thread()},  // the first reading
        {"list_vehicles", lowered_nice()},
        {"list_vehicles", lowered_nice()},
        {"get_service_due_summary", nice_of_this_thread()},
        {"get_service_due_summary", lowered_nice()},
        {"list_invoices", nice_of_this_thread()},  // the month a page opens on
        {"list_invoices", nice_of_this_thread()},
    };
    for (const auto& [name, want] : calls) {
        const auto reply = std::make_shared<NiceOfTheAnswer>();
        ASSERT_TRUE(dispatch_command(shop.app, CommandCall{name, "{}", reply})) << name;
        EXPECT_EQ(reply->wait(), want) << name;
    }
}

TEST(WorkerPool, TheStartersOwnPriorityStays) {
    const int before = nice_of_this_thread();
    { WorkerPool pool(2, Priority::background); }
    EXPECT_EQ(nice_of_this_thread(), before);
}

TEST(WorkerPool, JoinRunsEveryPieceOfWorkPostedBefore) {
    std::atomic<int> done{0};
    WorkerPool pool(3, Priority::background);
    for (int i = 0; i < 200; ++i) asio::post(pool.context(), [&] { done.fetch_add(1); });
    pool.join();
    EXPECT_EQ(done.load(), 200);
}

}  // namespace
}  // namespace kilomark
