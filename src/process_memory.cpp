#include "process_memory.h"

#include <malloc.h>
#include <sqlite3.h>

namespace kilomark {

namespace {

// Blocks up to this size come from the heaps, so a list's reply text is not mapped and unmapped on
// every call (the largest value the allocator accepts).
constexpr int kLargestHeapBlock = 32 << 20;
// Freed memory kept per heap before any is given back.
constexpr int kKeptFreeMemory = 64 << 20;
// How much of a database file a connection maps.
constexpr sqlite3_int64 kMappedFile = sqlite3_int64{1} << 30;

}  // namespace

void keep_freed_memory_for_reuse() {
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    // A thread's extra heap is also kept once it is empty, up to the same size.
    mallopt(M_TOP_PAD, kKeptFreeMemory);
}

void stop_sqlite_memory_counting() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }

void map_database_files() { sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, kMappedFile, kMappedFile); }

}  // namespace kilomark
