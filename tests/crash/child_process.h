#pragma once
// The crash test's handle on one run of the crash program: started with its standard output in a
// pipe, read line by line, killed with SIGKILL.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kilomark::crash {

class ChildProcess {
public:
    // Starts `program` with `args`; `environment` entries are added to the test's own environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects the lines printed until `deadline` passes or the program ends; true when it ended.
    bool read_until(std::chrono::steady_clock::time_point deadline);
    // Kills the program with SIGKILL (when it still runs), waits for it and collects what it printed.
    void kill_and_wait();
    // Waits for the program to end by itself; false when it did not within `limit`.
    bool wait_for_end(std::chrono::milliseconds limit);

    // Every complete line printed so far.
    const std::vector<std::string>& lines() const { return lines_; }
    bool ended() const { return ended_; }
    // True when the program ended by SIGKILL (ours or its own stop point).
    bool killed() const { return killed_; }
    int exit_code() const { return exit_code_; }

private:
    // Reads what is there; true at the end of the output.
    bool drain();
    void reap(bool wait);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    bool ended_ = false;
    bool killed_ = false;
    int exit_code_ = -1;
};

}  // namespace kilomark::crash
