#include "sqlite_cli.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace kilomark::testing {

std::string sqlite3_cli(const std::filesystem::path& file, const std::string& sql) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, and both original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    // posix_spawnp takes mutable char*, so the arguments are copied into local strings that
    // outlive the call.
    std::string program = "sqlite3", bail = "-bail", path = file.string(), query = sql;
    char* argv[] = {program.data(), bail.data(), path.data(), query.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("sqlite3 could not be started");
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only stdout is captured, so the exception carries whatever sqlite3 printed there.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("sqlite3 failed on " + path + ": " + output);
    }
    return output;
}

std::string cli_integrity_check(const std::filesystem::path& file) {
    std::string answer = sqlite3_cli(file, "PRAGMA integrity_check;");
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

}  // namespace kilomark::testing
