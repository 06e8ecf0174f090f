#pragma once
// SQLite's online backup from one open connection into another, as the restore and the backups use it.
#include <chrono>
#include <cstdint>
#include <functional>

#include "sqlite/connection.h"

namespace kilomark {

// How a page copy runs and how it reports.
struct PageCopy {
    int pages_per_step;                // -1: all at once
    std::chrono::milliseconds pause;   // after every step that leaves pages to copy
    const char* step;                  // the step reported after each such step (step_hook.h)
    const char* start_failure;         // when the copy cannot begin
    const char* copy_failure;          // when a step fails
    // After every step: the pages copied and the source's pages. Optional.
    std::function<void(std::int64_t done, std::int64_t total)> progress = {};
};

// An online copy from "main" of `from` into "main" of `into` that holds the destination's write lock
// from its start: nothing else is committed to the destination until `finish` has copied every page and
// committed, or the copy is dropped (the destination then stays as it was). The start waits for the
// lock as any write does (the busy timeout of `into`). Both connections must outlive it. Failures: the
// pass's start or copy failure + ": " + the database error's text (CommandError).
class HeldCopy {
public:
    HeldCopy(Connection& from, Connection& into, PageCopy pass);
    ~HeldCopy();
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;

    void finish();

private:
    void fail(int rc);

    sqlite3_backup* copy_;
    PageCopy pass_;
};

// Copies "main" of `from` over "main" of `into`. When `from` is inside a read transaction the copy
// reads that snapshot, whatever other connections write meanwhile. A destination still locked once
// `into`'s busy timeout has passed ends the copy with SQLite's busy error, as any other write. The
// destination receives the whole copy in one write transaction: a failure, or a kill, before the end
// leaves it as it was. Failures: the pass's start or copy failure + ": " + the database error's text
// (CommandError).
void copy_pages(Connection& from, Connection& into, const PageCopy& pass);

// The restore's pass: reports "copy-step"; failures "آمادهسازی بازیابی ناموفق بود: " or "بازیابی نسخه
// پشتیبان ناموفق بود: " + the database error's text.
PageCopy restore_pass(int pages_per_step, std::chrono::milliseconds pause,
                      std::function<void(std::int64_t done, std::int64_t total)> progress = {});

// The restore's copy (restore_pass) run whole. CommandError on failure.
void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause,
                   std::function<void(std::int64_t done, std::int64_t total)> progress = {});

}  // namespace kilomark
