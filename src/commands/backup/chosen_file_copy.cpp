/*
 * Copies a chosen file, and its "-wal" log when there is one, under a fresh name in the data
 * folder. The object owns that copy and deletes it with its SQLite companions when destroyed. A
 * sweep at start removes copies that killed runs left behind, found by their name prefix.
 */
#include "commands/backup/chosen_file_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <system_error>

#include "base/command_error.h"
#include "base/failure_kind.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyFailed = "خواندن فایل انتخابی ناموفق بود";

void remove_with_companions(const fs::path& file) noexcept {
    // The results of unlink are ignored, so a companion SQLite never made is simply skipped.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((file.native() + suffix).c_str());
}

[[noreturn]] void refuse(const std::error_code& ec) {
    const std::string sentence = failure_sentence(failure_of_errno(ec.value()));
    throw CommandError(std::string(kCopyFailed) + (sentence.empty() ? "" : ": " + sentence));
}

}  // namespace

ChosenFileCopy::ChosenFileCopy(const fs::path& chosen, const fs::path& data_folder) {
    std::string name = (data_folder / (std::string(kChosenCopyPrefix) + "XXXXXX")).native();
    // mkstemp fills in the six X's in place and creates the file, so no other copy can take the
    // name; only the name is needed, so the descriptor is closed at once.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) refuse(std::error_code(errno, std::generic_category()));
    ::close(fd);
    path_ = name;
    std::error_code ec;
    fs::copy_file(chosen, path_, fs::copy_options::overwrite_existing, ec);
    const fs::path log = chosen.native() + "-wal";
    if (!ec && fs::is_regular_file(log, ec)) {
        fs::copy_file(log, path_.native() + "-wal", fs::copy_options::overwrite_existing, ec);
    } else if (ec == std::errc::no_such_file_or_directory) {
        ec.clear();
    }
    if (ec) {
        // On any error that remains, the half-made copy and its companions are removed before
        // throwing, so none stays in the data folder.
        remove_with_companions(path_);
        refuse(ec);
    }
}

ChosenFileCopy::~ChosenFileCopy() { remove_with_companions(path_); }

void remove_chosen_file_copies(const fs::path& data_folder) noexcept {
    std::error_code ec;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().native().starts_with(kChosenCopyPrefix)) ::unlink(it->path().c_str());
    }
}

}  // namespace kilomark
