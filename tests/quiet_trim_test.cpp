// The memory a command frees is kept for the next one while commands come in a burst, and given back
// to the system once they are quiet: a program left open holds what it uses, not the most it once used.
// Workers share that kept memory instead of each keeping its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <barrier>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/process_memory.h"

namespace kilomark {
namespace {

using namespace std::chrono_literals;

constexpr auto kQuiet = 100ms;

// The process's resident memory in MB.
double resident_mb() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Waits until `trim` has handed memory back `count` times; false after a generous limit.
bool trimmed(const QuietTrim& trim, std::uint64_t count) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (trim.trims() < count) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(QuietTrim, GivesBackWhatACommandFreedOnceCommandsAreQuiet) {
    keep_freed_memory_for_reuse();  // as the program does: a thread's heap keeps what it frees
    QuietTrim trim(kQuiet);
    double kept = 0;
    std::unique_ptr<char[]> still_used;
    // A command on a thread of its own (a heap of its own), as a worker reads a large list and keeps a
    // small answer made after it: the list's memory is freed below memory still in use.
    std::thread([&] {
        const QuietTrim::Busy busy(trim);
        std::vector<std::unique_ptr<char[]>> blocks;
        blocks.reserve(48 * 16);
        for (int i = 0; i < 48 * 16; ++i) {
            blocks.emplace_back(new char[64 << 10]);
            std::memset(blocks.back().get(), 1, 64 << 10);
        }
        still_used.reset(new char[4096]);
        const double held = resident_mb();
        blocks.clear();
        kept = resident_mb();
        EXPECT_GT(kept, held - 16) << "the heap keeps the freed memory for the next command";
    }).join();
    ASSERT_TRUE(trimmed(trim, 1));
    EXPECT_LT(resident_mb(), kept - 32) << "given back once quiet";
    still_used.reset();
}

TEST(QuietTrim, WaitsWhileACommandRunsAndTrimsOncePerQuietSpell) {
    QuietTrim trim(kQuiet);
    {
        const QuietTrim::Busy busy(trim);
        std::this_thread::sleep_for(kQuiet * 3);  // the quiet time passes with the command still running
        EXPECT_EQ(trim.trims(), 0U);
    }
    ASSERT_TRUE(trimmed(trim, 1));
    std::this_thread::sleep_for(kQuiet * 3);  // quiet on, with nothing freed since
    EXPECT_EQ(trim.trims(), 1U);
    {
        const QuietTrim::Busy busy(trim);
    }
    ASSERT_TRUE(trimmed(trim, 2));
}

TEST(QuietTrim, NothingRunNothingTrimmed) {
    QuietTrim trim(kQuiet);
    std::this_thread::sleep_for(kQuiet * 3);
    EXPECT_EQ(trim.trims(), 0U);
}

// The command workers live as long as the program, and each reads a large list now and then. What one
// worker frees must serve the next worker's list, not wait in a heap of its own: eight workers that each
// read a large list in turn hold about what two lists take, not eight.
constexpr int kWorkers = 8;
constexpr int kListMegabytes = 40;  // under the memory a heap keeps free, as a large list reply is
constexpr int kBlock = 64 << 10;

// A list read and answered: many blocks written, then all freed.
void read_a_list() {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < kListMegabytes * (1 << 20) / kBlock; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), 1, kBlock);
    }
}

TEST(WorkerHeaps, WorkersReadingLargeListsInTurnHoldAboutTwoListsNotOneEach) {
    set_up_memory_as_the_program();
    const double before = resident_mb();
    // Three pools in turn, as the program's workers come and go over a day; each worker reads one list.
    for (int pool = 0; pool < 3; ++pool) {
        std::barrier all_started(kWorkers);
        std::mutex turn;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&] {
                // Every worker is alive and has allocated before any list is read, as in the program's pool.
                const std::unique_ptr<char[]> own(new char[256]);
                all_started.arrive_and_wait();
                const std::lock_guard one_at_a_time(turn);
                read_a_list();
            });
        }
        for (auto& worker : workers) worker.join();
    }
    const double held = resident_mb() - before;
    EXPECT_LT(held, 2.5 * kListMegabytes) << held << " MB still held after " << 3 * kWorkers << " lists of "
                                        << kListMegabytes << " MB, each freed";
}

}  // namespace
}  // namespace kilomark
