#pragma once
// SQLite's online backup from one open connection into another, as the restore and the backups use it.
#include <chrono>

#include "sqlite/connection.h"

namespace kilomark {

// How a page copy runs and how it reports.
struct PageCopy {
    int pages_per_step;                // -1: all at once
    std::chrono::milliseconds pause;   // after every step that leaves pages to copy
    const char* step;                  // the step reported after each such step (step_hook.h)
    const char* start_failure;         // when the copy cannot begin
    const char* copy_failure;          // when a step fails
};

// Copies "main" of `from` over "main" of `into`. When `from` is inside a read transaction the copy
// reads that snapshot, whatever other connections write meanwhile. A destination still locked once
// `into`'s busy timeout has passed ends the copy with SQLite's busy error, as any other write. The
// destination receives the whole copy in one write transaction: a failure, or a kill, before the end
// leaves it as it was. Failures: the pass's start or copy failure + ": " + the database error's text
// (CommandError).
void copy_pages(Connection& from, Connection& into, const PageCopy& pass);

// The restore's copy into the shop, reporting "copy-step". Failures: "آمادهسازی بازیابی ناموفق بود: "
// or "بازیابی نسخه پشتیبان ناموفق بود: " + the database error's text (CommandError).
void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause);

}  // namespace kilomark
