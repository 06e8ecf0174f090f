/*
 * Names, records and cleans up the files written aside. UnfinishedFile draws a random hidden name,
 * has UnfinishedFiles note it, and then creates it with O_EXCL. Its destructor closes the file,
 * unlinks it unless it was renamed, and ends the note. UnfinishedFiles keeps the begun files in a
 * map under a mutex, and once open() names a folder it mirrors each one as a note file on disk.
 * remove_files_left_unfinished reads such notes at the next start. A note is on the disk before
 * its file exists, and it is removed only after its file is known to be gone.
 */
#include "files/unfinished_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "files/disk_sync.h"
#include "files/write_all.h"

namespace kilomark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".kilomark-";
constexpr std::string_view kSuffix = ".tmp";

[[noreturn]] void throw_errno(int error = errno) { throw std::system_error(error, std::generic_category()); }

// ".kilomark-" and eight hexadecimal digits and ".tmp": short, so a target of the longest name still has
// room beside it.
std::string random_name() {
    static thread_local std::mt19937 random{std::random_device{}()};
    char name[32];
    // %08x pads the 32-bit generator output to exactly eight lowercase hex digits, giving a
    // 22-character name such as the prefix, "0000abcd" and ".tmp". That fits in the 32-byte buffer
    // and matches what is_our_name accepts.
    std::snprintf(name, sizeof name, "%.*s%08x%.*s", static_cast<int>(kPrefix.size()), kPrefix.data(),
                  static_cast<unsigned>(random()), static_cast<int>(kSuffix.size()), kSuffix.data());
    return name;
}

bool is_our_name(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.size() != kPrefix.size() + 8 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    // The first non-hex character after the prefix must be the suffix's dot, right after the eight
    // digits. Uppercase digits therefore fail the check.
    return name.find_first_not_of("0123456789abcdef", kPrefix.size()) == kPrefix.size() + 8;
}

fs::path note_path(const fs::path& folder, std::uint64_t note) {
    // Note numbers restart at 1 in every run, so the process id keeps notes of different runs
    // apart.
    return folder / (std::to_string(::getpid()) + "-" + std::to_string(note));
}

// The note reaches the disk before the file it names is created.
void write_note(const fs::path& note, const fs::path& file) {
    const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw_errno();
    try {
        // The note holds the path's native bytes only, with no terminator, and
        // remove_files_left_unfinished reads the note file whole as the path.
        write_all(fd, file.native());
        if (::fsync(fd) != 0) throw_errno();
    } catch (...) {
        ::close(fd);
        ::unlink(note.c_str());
        throw;
    }
    ::close(fd);
    sync_folder_to_disk(note.parent_path());
}

}  // namespace

void UnfinishedFiles::open(fs::path notes_folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(notes_folder);
}

std::uint64_t UnfinishedFiles::begin(const fs::path& file) {
    std::lock_guard lock(mutex_);
    const std::uint64_t note = next_++;
    // Before open() names a folder, the note lives only in begun_. remove_all still finds it, but
    // a killed run leaves nothing on disk.
    if (!folder_.empty()) {
        std::error_code ignored;  // a folder that cannot be made fails the note's own write
        fs::create_directories(folder_, ignored);
        write_note(note_path(folder_, note), file);
    }
    begun_.emplace(note, file);
    return note;
}

void UnfinishedFiles::end(std::uint64_t note) noexcept {
    std::lock_guard lock(mutex_);
    // Erasing an unknown or already ended number does nothing, so ending a note twice is harmless.
    if (begun_.erase(note) && !folder_.empty()) ::unlink(note_path(folder_, note).c_str());
}

void UnfinishedFiles::remove_all() noexcept {
    std::lock_guard lock(mutex_);
    for (const auto& [note, file] : begun_) {
        ::unlink(file.c_str());
        if (!folder_.empty()) ::unlink(note_path(folder_, note).c_str());
    }
    begun_.clear();
}

void remove_files_left_unfinished(const fs::path& notes_folder) noexcept {
    std::error_code failed;
    std::vector<fs::path> notes;
    // All names are gathered before any note is unlinked, so removal does not disturb the
    // iteration. A missing folder sets `failed` and yields no notes.
    for (const auto& entry : fs::directory_iterator(notes_folder, failed)) notes.push_back(entry.path());
    for (const fs::path& note : notes) {
        std::ifstream in(note, std::ios::binary);
        const fs::path file(std::string(std::istreambuf_iterator<char>(in), {}));
        // A note naming something that is not one of our file names is dropped without touching
        // that file. A note stays only when the unlink fails for a reason other than ENOENT.
        const bool gone = !is_our_name(file) || ::unlink(file.c_str()) == 0 || errno == ENOENT;
        if (gone) ::unlink(note.c_str());
    }
}

UnfinishedFile::UnfinishedFile(const fs::path& folder, UnfinishedFiles* noted) : noted_(noted) {
    // Each try takes a new random name, and only EEXIST leads to another try. Attempts 0 to 16
    // make 17 tries before the error is thrown.
    for (int attempt = 0;; ++attempt) {
        path_ = folder / random_name();
        // The note is written before open creates the file, so a kill between the two steps still
        // leaves the file findable.
        if (noted_) note_ = noted_->begin(path_);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
        const int error = errno;
        if (noted_) noted_->end(note_);
        if (error != EEXIST || attempt == 16) throw_errno(error);
    }
}

UnfinishedFile::~UnfinishedFile() {
    if (fd_ >= 0) ::close(fd_);
    // After a rename this path names nothing, and the target is never unlinked.
    if (!renamed_) ::unlink(path_.c_str());
    if (noted_) noted_->end(note_);
}

void UnfinishedFile::flush_and_close() {
    if (::fsync(fd_) != 0) throw_errno();
    const int fd = fd_;
    // fd_ is cleared before close so that the destructor never closes the descriptor again, even
    // when close fails.
    fd_ = -1;
    if (::close(fd) != 0) throw_errno();
}

void UnfinishedFile::rename_over(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) throw_errno();
    // renamed_ is set only after the rename succeeds, so a failed rename still lets the destructor
    // remove the file.
    renamed_ = true;
}

}  // namespace kilomark
