#include "commands/backup/damaged_shop_copy.h"

#include <system_error>

#include "base/command_error.h"
#include "files/disk_sync.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyFailed = "ساخت نسخه پشتیبان ایمنی ناموفق بود";

[[noreturn]] void fail(const std::error_code& error) {
    try {
        throw std::system_error(error);
    } catch (const std::system_error& e) {
        throw CommandError(std::string(kCopyFailed) + ": " + e.code().message());
    }
}

void copy_whole(const fs::path& from, const fs::path& to) {
    const fs::path partial = to.string() + ".partial";
    std::error_code error;
    fs::remove(partial, error);
    if (fs::exists(to, error)) fail(std::make_error_code(std::errc::file_exists));
    fs::copy_file(from, partial, fs::copy_options::none, error);
    if (!error) {
        try {
            sync_file_to_disk(partial);
        } catch (const std::system_error& e) {
            error = e.code();
        }
    }
    if (!error) fs::rename(partial, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        fail(error);
    }
}

}  // namespace

void copy_damaged_shop_aside(const fs::path& shop, const fs::path& safety) {
    copy_whole(shop, safety);
    const fs::path log = shop.string() + "-wal";
    std::error_code error;
    if (fs::is_regular_file(log, error)) copy_whole(log, safety.string() + "-wal");
    sync_folder_to_disk(safety.parent_path());
}

void empty_unreadable_shop(const fs::path& shop) {
    std::error_code error;
    for (const char* companion : {"-wal", "-shm"}) {
        fs::remove(shop.string() + companion, error);
        if (error) fail(error);
    }
    fs::resize_file(shop, 0, error);
    if (error) fail(error);
}

}  // namespace kilomark
