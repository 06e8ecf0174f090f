#include "shop_lock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace kilomark::testing {

namespace {

// SQLite's unix locking: the shared range begins two bytes past the 1 GiB boundary; in the shared
// memory, the byte past the eight lock bytes that begin at 120.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kSharedMemoryInUse = 120 + 8;

enum ChildAnswer { kRefused = 10, kGranted = 11, kNoFile = 12, kLockFailed = 13 };

// Runs in the forked child: only calls that are safe after a fork in a threaded process.
[[noreturn]] void try_the_lock(const char* file, off_t start, off_t length) {
    const int fd = ::open(file, O_RDWR | O_CLOEXEC);
    if (fd < 0) ::_exit(kNoFile);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, F_SETLK, &lock) == 0) ::_exit(kGranted);
    ::_exit(errno == EAGAIN || errno == EACCES ? kRefused : kLockFailed);
}

bool another_process_is_refused(const std::string& name, off_t start, off_t length) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) try_the_lock(name.c_str(), start, length);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    const int answer = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (answer == kRefused) return true;
    if (answer == kGranted) return false;
    throw std::runtime_error("the other process could not try the lock on " + name + " (" + std::to_string(answer) + ")");
}

}  // namespace

bool another_process_is_refused_the_readers_lock(const std::filesystem::path& file) {
    return another_process_is_refused(file.string(), kSharedFirst, kSharedSize);
}

bool another_process_is_refused_the_shared_memory(const std::filesystem::path& file) {
    return another_process_is_refused(file.string() + "-shm", kSharedMemoryInUse, 1);
}

}  // namespace kilomark::testing
