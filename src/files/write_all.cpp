/*
 * Loops write or pwrite until a whole buffer is taken, retrying after interruptions and throwing
 * any other error.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kilomark {

namespace {

// offset < 0: at the descriptor's position.
void write_from(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        // A negative offset writes at the descriptor's position. Otherwise pwrite writes at the
        // offset and leaves the position where it was.
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0) {
            // A call interrupted by a signal before writing anything is simply retried.
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category());
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        // pwrite does not move the file position, so the offset advances by hand, for example from
        // 100 to 140 after taking 40 bytes.
        if (offset >= 0) offset += n;
    }
}

}  // namespace

void write_all(int fd, std::string_view data) { write_from(fd, data.data(), data.size(), -1); }

void write_all(int fd, std::span<const std::uint8_t> data) {
    write_from(fd, reinterpret_cast<const char*>(data.data()), data.size(), -1);
}

void write_all_at(int fd, std::string_view data, off_t offset) { write_from(fd, data.data(), data.size(), offset); }

}  // namespace kilomark
