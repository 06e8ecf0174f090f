/*
 * Finds the program's own path, judges whether a package manager owns it, and restarts the process
 * from that file.
 */
#include "program_file.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace kilomark::updater {

const std::string& program_file() {
    static const std::string path = [] {
        char buffer[PATH_MAX];
        // readlink adds no terminating NUL, so the returned length bounds the string; on failure
        // the link path itself is kept.
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string("/proc/self/exe");
    }();
    return path;
}

bool installed_by_package(const std::string& program_file) {
    const std::filesystem::path folder = std::filesystem::path(program_file).parent_path();
    return program_file.starts_with("/usr/") || access(folder.c_str(), W_OK) != 0;
}

void exec_program_file(char** argv) { execv(program_file().c_str(), argv); }

}  // namespace kilomark::updater
