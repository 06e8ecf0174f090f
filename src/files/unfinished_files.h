#pragma once
// Files the program writes aside before renaming them over a user's file (an export, an update). Each
// one is noted in a folder of notes before it is created, and its note goes once it is renamed into
// place or removed: a run that is killed meanwhile leaves the note, and the next start removes the file
// it names; a run that ends as its window closes removes its own before it goes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

namespace kilomark {

// The folder of notes inside the data folder.
inline constexpr const char* kUnfinishedFilesFolder = "unfinished-files";

class UnfinishedFiles {
public:
    // Notes go to `notes_folder` from now on (made with the first note); before this they are kept in
    // memory only.
    void open(std::filesystem::path notes_folder);

    // Notes `file` (not created yet) and answers the note's number. Throws std::system_error when the
    // note cannot be written: a file that could not be found again is never begun.
    std::uint64_t begin(const std::filesystem::path& file);
    // The file was renamed into place or removed: its note goes.
    void end(std::uint64_t note) noexcept;
    // Removes every file begun and not ended, with its note: the program is ending.
    void remove_all() noexcept;

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
    std::map<std::uint64_t, std::filesystem::path> begun_;
    std::uint64_t next_ = 1;
};

// Removes the files that the notes in `notes_folder` name (left by a run that was killed) and the notes.
// Only a name this program gives such files is removed; a note whose file cannot be removed stays for the
// next start.
void remove_files_left_unfinished(const std::filesystem::path& notes_folder) noexcept;

// A new file of the program's own in `folder`, under a hidden name of its own, noted in `noted` when
// given. Removed when this object goes unless kept().
class UnfinishedFile {
public:
    UnfinishedFile(const std::filesystem::path& folder, UnfinishedFiles* noted);
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // Flushes the content to the disk and closes the file. Throws std::system_error.
    void flush_and_close();
    // Renames the closed file over `target`; from then on it is no longer the program's to remove.
    void rename_over(const std::filesystem::path& target);

private:
    UnfinishedFiles* noted_;
    std::uint64_t note_ = 0;
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace kilomark
