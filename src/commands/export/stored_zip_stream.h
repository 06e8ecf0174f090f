#pragma once
// A ZIP container of stored (uncompressed) entries written straight to a file as each entry's data comes:
// the local header goes out with a zero checksum and sizes, the data follows, and once the entry ends its
// CRC-32 and sizes are written back into that header. The central directory and end record close the file.
// The bytes are those a writer that knew every entry up front would produce: no data descriptors, no extra
// fields, no comments, names flagged as UTF-8, every date 1 January 1980.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark {

// The ZIP format's CRC-32 (reflected polynomial 0xEDB88320), continued from `crc` (0 to start).
std::uint32_t zip_crc32(std::string_view data, std::uint32_t crc = 0);

class StoredZipStream {
public:
    // Writes to `fd` from its start; the caller owns the descriptor. Write failures throw std::system_error.
    explicit StoredZipStream(int fd) : fd_(fd) {}

    void begin_entry(std::string_view name);
    void write(std::string_view data);
    void end_entry();
    // The central directory and end record; everything is on the file when it returns.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };

    void put(std::string_view bytes);
    void flush();
    void put_u16(std::uint16_t value);
    void put_u32(std::uint64_t value);

    int fd_;
    std::string buffer_;
    std::uint64_t written_ = 0;  // bytes handed to put() so far: the offset of the next byte
    std::vector<Entry> entries_;
};

}  // namespace kilomark
