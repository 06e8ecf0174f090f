#include "app/process_memory.h"

#include <malloc.h>
#include <sqlite3.h>

namespace kilomark {

namespace {

// Blocks up to this size come from the heaps, so a list's reply text is not mapped and unmapped on
// every call (the largest value the allocator accepts).
constexpr int kLargestHeapBlock = 32 << 20;
// Freed memory kept per heap before any is given back.
constexpr int kKeptFreeMemory = 64 << 20;
// Heaps the allocator may make, for every thread of the process together. Its default is one per thread up
// to eight per core: each command worker then grows a heap of its own to the largest list it ever built,
// keeps up to kKeptFreeMemory of it free, and what lies scattered between live blocks is never given back,
// not even by a trim. Two heaps serve the workers and the web view's threads alike and keep the program's
// own memory far lower through a clerk's day on the ten-year shop (`bench/ui/clerk_day.sh`,
// bench/README.md, "a clerk's day").
constexpr int kHeaps = 2;

}  // namespace

void keep_freed_memory_for_reuse() {
    mallopt(M_ARENA_MAX, kHeaps);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    // A thread's extra heap is also kept once it is empty, up to the same size.
    mallopt(M_TOP_PAD, kKeptFreeMemory);
}

void stop_sqlite_memory_counting() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }

void set_up_memory_as_the_program() {
    keep_freed_memory_for_reuse();
    stop_sqlite_memory_counting();
}

QuietTrim::QuietTrim(std::chrono::milliseconds quiet) : quiet_(quiet), thread_([this] { run(); }) {}

QuietTrim::~QuietTrim() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

QuietTrim::Busy::Busy(QuietTrim& trim) : trim_(trim) {
    std::lock_guard lock(trim_.mutex_);
    ++trim_.running_;
}

QuietTrim::Busy::~Busy() {
    {
        std::lock_guard lock(trim_.mutex_);
        --trim_.running_;
        trim_.last_end_ = std::chrono::steady_clock::now();
        trim_.freed_since_trim_ = true;
    }
    trim_.changed_.notify_all();
}

std::uint64_t QuietTrim::trims() const {
    std::lock_guard lock(mutex_);
    return trims_;
}

void QuietTrim::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!freed_since_trim_ || running_ > 0) {
            changed_.wait(lock);
            continue;
        }
        const auto due = last_end_ + quiet_;
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        freed_since_trim_ = false;
        lock.unlock();
        malloc_trim(0);
        lock.lock();
        ++trims_;
    }
}

QuietTrim& commands_quiet_trim() {
    static QuietTrim* const trim = new QuietTrim();
    return *trim;
}

}  // namespace kilomark
