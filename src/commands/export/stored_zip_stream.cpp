#include "commands/export/stored_zip_stream.h"

#include <array>

#include "command_error.h"
#include "files/write_all.h"

namespace kilomark {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDate1980 = 33;  // 1 January 1980, time 0
constexpr std::uint64_t kCrcOffsetInHeader = 14;
// Offsets and sizes of this container are 32-bit; a larger file would need the 64-bit extension.
constexpr std::uint64_t kLargestOffset = 0xFFFFFFFFu;
// Bytes gathered before each write to the file.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

// Eight tables, so that eight bytes are folded in at a time ("slicing by eight"): table 0 is the ZIP
// format's own byte table, and table k advances a byte's remainder by k more zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrcTables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
        }
    }
    return tables;
}();

void check_fits(std::uint64_t offset) {
    if (offset > kLargestOffset) throw CommandError("فایل خروجی بیش از اندازه بزرگ است");
}

void little_endian(char* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint32_t zip_crc32(std::string_view data, std::uint32_t crc) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t size = data.size();
    const auto& t = kCrcTables;
    crc = ~crc;
    for (; size >= 8; bytes += 8, size -= 8) {
        const std::uint32_t low = crc ^ (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                         std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    for (; size > 0; ++bytes, --size) crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void StoredZipStream::put(std::string_view bytes) {
    buffer_.append(bytes);
    written_ += bytes.size();
    if (buffer_.size() >= kBufferBytes) flush();
}

void StoredZipStream::flush() {
    write_all(fd_, buffer_);
    buffer_.clear();
}

void StoredZipStream::put_u16(std::uint16_t value) {
    char bytes[2];
    little_endian(bytes, value, 2);
    put({bytes, 2});
}

void StoredZipStream::put_u32(std::uint64_t value) {
    char bytes[4];
    little_endian(bytes, value, 4);
    put({bytes, 4});
}

void StoredZipStream::begin_entry(std::string_view name) {
    check_fits(written_);
    entries_.push_back(Entry{std::string(name), 0, 0, written_});
    put_u32(kLocalSignature);
    put_u16(kVersion);
    put_u16(kUtf8Names);
    put_u16(kStored);
    put_u16(0);
    put_u16(kDate1980);
    put_u32(0);  // CRC-32 and the two sizes: written back by end_entry
    put_u32(0);
    put_u32(0);
    put_u16(static_cast<std::uint16_t>(name.size()));
    put_u16(0);
    put(name);
}

void StoredZipStream::write(std::string_view data) {
    Entry& entry = entries_.back();
    entry.crc = zip_crc32(data, entry.crc);
    entry.size += data.size();
    put(data);
}

void StoredZipStream::end_entry() {
    const Entry& entry = entries_.back();
    check_fits(entry.size);
    char fields[12];
    little_endian(fields, entry.crc, 4);
    little_endian(fields + 4, entry.size, 4);
    little_endian(fields + 8, entry.size, 4);
    const std::uint64_t at = entry.offset + kCrcOffsetInHeader;
    const std::uint64_t on_file = written_ - buffer_.size();
    if (at >= on_file) {
        std::copy(fields, fields + sizeof fields, buffer_.begin() + static_cast<std::ptrdiff_t>(at - on_file));
    } else {
        write_all_at(fd_, {fields, sizeof fields}, static_cast<off_t>(at));
    }
}

void StoredZipStream::finish() {
    const std::uint64_t directory_start = written_;
    check_fits(directory_start);
    for (const Entry& entry : entries_) {
        put_u32(kCentralSignature);
        put_u16(kVersion);
        put_u16(kVersion);
        put_u16(kUtf8Names);
        put_u16(kStored);
        put_u16(0);
        put_u16(kDate1980);
        put_u32(entry.crc);
        put_u32(entry.size);
        put_u32(entry.size);
        put_u16(static_cast<std::uint16_t>(entry.name.size()));
        put_u16(0);  // extra field
        put_u16(0);  // comment
        put_u16(0);  // disk number
        put_u16(0);  // internal attributes
        put_u32(0);  // external attributes
        put_u32(entry.offset);
        put(entry.name);
    }
    const std::uint64_t directory_size = written_ - directory_start;
    put_u32(kEndSignature);
    put_u16(0);
    put_u16(0);
    put_u16(static_cast<std::uint16_t>(entries_.size()));
    put_u16(static_cast<std::uint16_t>(entries_.size()));
    put_u32(directory_size);
    put_u32(directory_start);
    put_u16(0);
    flush();
}

}  // namespace kilomark
