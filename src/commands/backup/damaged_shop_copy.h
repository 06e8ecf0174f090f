#pragma once
// The safety copy of a shop file that SQLite cannot read whole. A copy through SQLite stops at the first
// damaged page, so the file and its log are copied byte for byte: whatever can still be saved from them
// stays in the owner's hands.
#include <filesystem>

namespace kilomark {

// Copies `shop` to `safety` and its "-wal", when there is one, to `safety` + "-wal"; each appears under
// its name only when whole and flushed to the disk. An existing `safety` is refused. CommandError with
// "ساخت نسخه پشتیبان ایمنی ناموفق بود: " + the system's text.
void copy_damaged_shop_aside(const std::filesystem::path& shop, const std::filesystem::path& safety);

// Empties a shop file whose header is no SQLite header, and removes its log companions, so that the
// restore's copy can write a database into it. CommandError like the copy.
void empty_unreadable_shop(const std::filesystem::path& shop);

}  // namespace kilomark
