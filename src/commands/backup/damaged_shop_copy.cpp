#include "commands/backup/damaged_shop_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include "base/command_error.h"
#include "files/disk_sync.h"
#include "files/write_all.h"
#include "sqlite/file_bytes.h"
#include "store/store.h"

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

// Writes the copy into the file at `partial`, which does not exist yet; the system's error in `error`.
using WriteCopy = std::function<void(const fs::path& partial, std::error_code& error)>;

void copy_whole(const fs::path& to, const WriteCopy& write) {
    const fs::path partial = to.string() + ".partial";
    std::error_code error;
    fs::remove(partial, error);
    if (fs::exists(to, error)) fail(std::make_error_code(std::errc::file_exists));
    write(partial, error);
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

// The shop's file is read through SQLite's own descriptor of it (sqlite/file_bytes.h): a descriptor of
// the copy's own, closed again, would take the program's locks on the file with it.
void write_shop_file(const fs::path& shop, const fs::path& partial, std::error_code& error) {
    constexpr std::int64_t kChunk = std::int64_t{1} << 20;
    const auto failed = [&](int code) { error = std::error_code(code, std::generic_category()); };
    try {
        Connection look = open_to_look(shop);
        const std::optional<std::int64_t> size = database_file_size(look);
        if (!size) return failed(EIO);
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return failed(errno);
        std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min(kChunk, *size)));
        for (std::int64_t offset = 0; offset < *size && !error; offset += kChunk) {
            const std::span<unsigned char> part(chunk.data(), static_cast<std::size_t>(std::min(kChunk, *size - offset)));
            if (!read_database_bytes(look, part, offset)) {
                failed(EIO);
                break;
            }
            try {
                write_all(fd, std::span<const std::uint8_t>(part.data(), part.size()));
            } catch (const std::system_error& e) {
                error = e.code();
            }
        }
        ::close(fd);
    } catch (const CommandError&) {
        failed(EIO);  // SQLite cannot open it: it cannot be read
    }
}

}  // namespace

void copy_damaged_shop_aside(const fs::path& shop, const fs::path& safety) {
    copy_whole(safety, [&](const fs::path& partial, std::error_code& error) { write_shop_file(shop, partial, error); });
    // SQLite locks no byte of the log itself: a copy of it as a file takes nothing from the program.
    const fs::path log = shop.string() + "-wal";
    std::error_code error;
    if (fs::is_regular_file(log, error)) {
        copy_whole(safety.string() + "-wal", [&](const fs::path& partial, std::error_code& copy_error) {
            fs::copy_file(log, partial, fs::copy_options::none, copy_error);
        });
    }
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
