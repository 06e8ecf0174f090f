#pragma once
// A ZIP container of stored (uncompressed) entries written straight to a file as each entry's data comes:
// the local header goes out with a zero checksum and sizes, the data follows, and once the entry ends its
// CRC-32 and sizes are written back into that header. The central directory and end record close the file.
// The bytes are those a writer that knew every entry up front would produce: no data descriptors, no extra
// fields, no comments, names flagged as UTF-8, every date 1 January 1980.
//
// A size or offset that a 32-bit field cannot hold (from `kZip64From` on) takes the format's 64-bit form,
// only for the entries that need it, so a smaller file keeps the bytes above:
// - such an entry is marked as needing version 4.5, and its directory record carries its sizes and offset
//   in a 64-bit extra field;
// - an entry whose data passes it (known only once its data is written, when its local header has no room
//   for a 64-bit field) is flagged as followed by a data descriptor carrying its checksum and 64-bit sizes;
// - the directory then ends with the 64-bit end record and its locator before the end record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark {

// The ZIP format's CRC-32 (reflected polynomial 0xEDB88320), continued from `crc` (0 to start).
std::uint32_t zip_crc32(std::string_view data, std::uint32_t crc = 0);

// The first value a 32-bit field of the container cannot hold: it marks a value found in a 64-bit field.
inline constexpr std::uint64_t kZip64From = 0xFFFFFFFFu;

class StoredZipStream {
public:
    // Writes to `fd` from its start; the caller owns the descriptor. Write failures throw std::system_error.
    // Sizes and offsets from `zip64_from` on take the 64-bit form; tests lower it to reach that form cheaply.
    explicit StoredZipStream(int fd, std::uint64_t zip64_from = kZip64From) : fd_(fd), zip64_from_(zip64_from) {}

    void begin_entry(std::string_view name);
    void write(std::string_view data);
    void end_entry();
    // The central directory and end records; everything is on the file when it returns.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };

    bool far(const Entry& entry) const { return entry.offset >= zip64_from_; }
    bool large(const Entry& entry) const { return entry.size >= zip64_from_; }

    void put(std::string_view bytes);
    void flush();
    void put_u16(std::uint16_t value);
    void put_u32(std::uint64_t value);
    void put_u64(std::uint64_t value);
    // Writes `bytes` over what was put at `at`, in the buffer or on the file.
    void overwrite(std::uint64_t at, std::string_view bytes);
    void put_directory_record(const Entry& entry);
    void put_zip64_end(std::uint64_t directory_start, std::uint64_t directory_size);

    int fd_;
    std::uint64_t zip64_from_;
    std::string buffer_;
    std::uint64_t written_ = 0;  // bytes handed to put() so far: the offset of the next byte
    std::vector<Entry> entries_;
};

}  // namespace kilomark
