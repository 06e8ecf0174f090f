#pragma once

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

}  // namespace kilomark
