#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kilomark {

// Keeps memory a command frees for the next command instead of handing it back to the system at
// once. Commands run on worker threads, and the allocator's default is to give the freed top of a
// thread's heap back after every large list: the next list then faults every page in again, and each
// hand-back flushes the address translations of every core the program runs on. Called once, before
// any worker starts.
void keep_freed_memory_for_reuse();

// Stops SQLite counting its allocations. The count is kept under one lock that every connection of the
// process shares, taken on each allocation (and this SQLite has no per-connection pool of small blocks,
// so row by row); the program never reads it. With a command worker per core it held up the lists read
// together at start-up by about half. Called once, before the first connection is opened.
void stop_sqlite_memory_counting();

// Has every connection read the database file through a memory map of it (up to 1 GiB of it) instead of
// copying each page into its own cache. A read of a whole table, as the reminders' is, then takes the
// system's cached pages where they lie, and fills no fresh memory for them (bench/ui/counter.sh times
// the due items after the hand-over, which wait for that reading). Writes still go through SQLite's own
// file calls. Called once, before the first connection is opened.
void map_database_files();

// The three above, as the program sets them when it starts (and the benchmarks, to measure what it does).
void set_up_memory_as_the_program();

// Hands the memory the heaps keep for reuse back to the system once no command has run for `quiet`.
// Each thread that allocates gets a heap of its own, and each keeps up to 64 MB freed (see
// keep_freed_memory_for_reuse): with the workers, the web view's threads and the pools, that reached
// hundreds of MB that nothing used. A burst of commands (a sale's lists) still reuses what the one
// before freed; at rest it is given back, once per quiet spell.
class QuietTrim {
public:
    explicit QuietTrim(std::chrono::milliseconds quiet = std::chrono::seconds(5));
    ~QuietTrim();
    QuietTrim(const QuietTrim&) = delete;
    QuietTrim& operator=(const QuietTrim&) = delete;

    // Held while a command runs; its end starts the quiet time again.
    class Busy {
    public:
        explicit Busy(QuietTrim& trim);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QuietTrim& trim_;
    };

    // How many times memory was handed back (for tests).
    std::uint64_t trims() const;

private:
    void run();

    const std::chrono::milliseconds quiet_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    bool freed_since_trim_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point last_end_;
    std::uint64_t trims_ = 0;
    std::thread thread_;
};

// The program's one QuietTrim, held busy by every command task; started on first use and never stopped
// (a worker may still run a command as the program ends).
QuietTrim& commands_quiet_trim();

}  // namespace kilomark
