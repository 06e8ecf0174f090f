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
// hand-back flushes the address translations of every core the program runs on. It also holds the
// process to two heaps, so what one worker frees serves the next worker's list (process_memory.cpp).
// Called once, before any worker starts.
void keep_freed_memory_for_reuse();

// Stops SQLite counting its allocations. The count is kept under one lock that every connection of the
// process shares, taken on each allocation (and this SQLite has no per-connection pool of small blocks,
// so row by row); the program never reads it. With a command worker per core it held up the lists read
// together at start-up by about half. Called once, before the first connection is opened.
void stop_sqlite_memory_counting();

// The two above, as the program sets them when it starts (and the benchmarks, to measure what it does).
// The shop's file is read through SQLite's own page cache, not a memory map of it: every command opens
// its own connection, and a connection maps the file afresh, faults in each page it reads and unmaps at
// its close. The map made the short commands several times slower (a vehicle file, a party's statement, a
// sale's save) and a save during a backup wait longer, and gained no clear time on the whole-table reads
// (the reminders, the year's report, the export): `bench/run.sh` across every command a screen waits on
// (bench/HISTORY.md, "The shop file's memory map").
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
