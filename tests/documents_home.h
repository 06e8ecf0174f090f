#pragma once
// Points the user's home folder, where the Documents folder is looked up, at a test folder (or at none)
// for the life of the value, and puts the real one back afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "commands/backup/backup_destination.h"

namespace kilomark::testing {

class DocumentsHome {
public:
    // `home` empty: no home folder at all, so no Documents folder can be found.
    explicit DocumentsHome(const std::filesystem::path& home) {
        if (const char* old = std::getenv("HOME")) old_ = old;
        if (home.empty()) {
            ::unsetenv("HOME");
        } else {
            ::setenv("HOME", home.c_str(), 1);
        }
    }
    ~DocumentsHome() {
        if (old_) {
            ::setenv("HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    DocumentsHome(const DocumentsHome&) = delete;
    DocumentsHome& operator=(const DocumentsHome&) = delete;

    // False when the desktop's own folder list names a Documents folder, which the home folder does not
    // change; a test of the fallback has nothing to test then.
    static bool follows_home(const std::filesystem::path& home) {
        const auto documents = documents_folder();
        return home.empty() ? !documents : documents == home / "Documents";
    }

private:
    std::optional<std::string> old_;
};

}  // namespace kilomark::testing
