/*
 * Runs a program as a child process with its standard output piped back, and collects that output
 * as lines. The constructor forks and execs; read_until polls the pipe until a deadline, splitting
 * what arrives into complete lines and keeping a trailing fragment. Once the pipe reaches its end,
 * reap waits for the child, drains what is left, and records whether SIGKILL ended it and its exit
 * code. The destructor kills and reaps a child that has not ended.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace kilomark::crash {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment) {
    int pipe_ends[2];
    // O_CLOEXEC keeps both pipe ends from passing through execv; the stdout copy made by dup2
    // lacks the flag, so it stays open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        for (const auto& [key, value] : environment) ::setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    out_ = pipe_ends[0];
}

ChildProcess::~ChildProcess() {
    if (!ended_) kill_and_wait();
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::drain() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file gives true; a read error, or poll finding nothing more ready, gives false.
        if (n == 0) return true;
        if (n < 0) return false;
        partial_.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
            lines_.push_back(partial_.substr(start, end - start));
        }
        // Keeps the unfinished last line for the next read.
        partial_.erase(0, start);
        pollfd more{out_, POLLIN, 0};
        if (::poll(&more, 1, 0) <= 0) return false;
    }
}

bool ChildProcess::read_until(std::chrono::steady_clock::time_point deadline) {
    while (!ended_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{out_, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        // The deadline passed with the child still running.
        if (n == 0) return false;
        // The end of the output is the end of the program (it never closes its output before).
        if (drain() || (ready.revents & (POLLHUP | POLLERR))) reap(true);
    }
    return true;
}

bool ChildProcess::wait_for_end(std::chrono::milliseconds limit) {
    return read_until(std::chrono::steady_clock::now() + limit);
}

void ChildProcess::kill_and_wait() {
    if (ended_) return;
    ::kill(pid_, SIGKILL);
    reap(true);
}

void ChildProcess::reap(bool wait) {
    int status = 0;
    while (::waitpid(pid_, &status, wait ? 0 : WNOHANG) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // Lines written before the end wait in the pipe; a line cut by the kill was never acknowledged.
    int flags = ::fcntl(out_, F_GETFL);
    ::fcntl(out_, F_SETFL, flags | O_NONBLOCK);
    drain();
    killed_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A child ended by a signal gets -1.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kilomark::crash
