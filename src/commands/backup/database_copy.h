#pragma once
// SQLite's online backup from one open connection into another, as the restore uses it.
#include <chrono>

#include "sqlite/connection.h"

namespace kilomark {

// Copies "main" of `from` over "main" of `into`, `pages_per_step` pages at a time (-1: all at once),
// pausing after every step that leaves pages to copy. A destination still locked once `into`'s busy
// timeout has passed ends the copy with SQLite's busy error, as any other write. The destination receives
// the whole copy in one write transaction: a failure, or a kill, before the end leaves it as it was.
// Failures: "آمادهسازی بازیابی ناموفق بود: " or "بازیابی نسخه پشتیبان ناموفق بود: " + the database
// error's text (CommandError).
void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause);

}  // namespace kilomark
