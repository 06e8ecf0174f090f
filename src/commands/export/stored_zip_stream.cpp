/*
 * Writes a ZIP archive of stored, uncompressed entries straight to a file descriptor, gathering
 * bytes in a buffer and counting every byte put so far as the offset of the next one. Each entry
 * needs begin_entry, then any number of write calls, then end_entry; finish is called once at the
 * end. The local header goes out with zero CRC and sizes. Each write folds its chunk into the
 * entry's CRC-32 and size, and end_entry patches those values into the header, or for a large
 * entry marks the 64-bit form and appends a data descriptor. finish writes the central directory
 * from the kept entries, adds the 64-bit end record and locator when counts or offsets need them,
 * writes the end record, and flushes.
 */
#include "commands/export/stored_zip_stream.h"

#include <array>

#include "files/write_all.h"

namespace kilomark {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kZip64Version = 45;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kFollowedByDescriptor = 0x0008;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// Here 4 bytes of id and size plus three 8-byte values make 28; the size stored inside the field
// leaves out its own 4, giving 24.
constexpr std::uint16_t kZip64ExtraSize = 4 + 3 * 8;  // its id and size, both sizes and the offset
// The 64-bit end record's size, counted after its signature and this size field.
constexpr std::uint64_t kZip64EndRestSize = 44;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDate1980 = 33;  // 1 January 1980, time 0
// The version field follows the 4-byte signature.
constexpr std::uint64_t kVersionOffsetInHeader = 4;
// The CRC sits after the 4-byte signature and five 2-byte fields (version, flags, method, time,
// date): 4 + 10 = 14.
constexpr std::uint64_t kCrcOffsetInHeader = 14;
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
            // Table k's entry is table k-1's entry advanced by one more zero byte: its low byte is
            // shifted out and folded back through table 0.
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
        }
    }
    return tables;
}();

void little_endian(char* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint32_t zip_crc32(std::string_view data, std::uint32_t crc) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t size = data.size();
    const auto& t = kCrcTables;
    // The remainder is inverted on entry and on return, so passing a previous result continues it:
    // the CRC of "ab" equals the CRC of "b" continued from the CRC of "a".
    crc = ~crc;
    for (; size >= 8; bytes += 8, size -= 8) {
        // Only the first four bytes meet the running remainder, as a little-endian word. The first
        // byte has seven more after it, so it goes through table 7, and the last goes through
        // table 0.
        const std::uint32_t low = crc ^ (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                         std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    // Fewer than eight bytes left are folded one at a time.
    for (; size > 0; ++bytes, --size) crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void StoredZipStream::put(std::string_view bytes) {
    buffer_.append(bytes);
    // written_ counts buffered bytes too, so it is always the file offset the next put lands at.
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

void StoredZipStream::put_u64(std::uint64_t value) {
    char bytes[8];
    little_endian(bytes, value, 8);
    put({bytes, 8});
}

void StoredZipStream::overwrite(std::uint64_t at, std::string_view bytes) {
    // Bytes before on_file have already reached the descriptor and are rewritten in place with a
    // positioned write; later ones are still in the buffer and are patched there.
    const std::uint64_t on_file = written_ - buffer_.size();
    if (at >= on_file) {
        std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(at - on_file));
    } else {
        write_all_at(fd_, bytes, static_cast<off_t>(at));
    }
}

void StoredZipStream::begin_entry(std::string_view name) {
    // The offset is where this header starts; end_entry patches relative to it and the directory
    // records it.
    entries_.push_back(Entry{std::string(name), 0, 0, written_});
    put_u32(kLocalSignature);
    put_u16(far(entries_.back()) ? kZip64Version : kVersion);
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
    // Each chunk continues the entry's CRC, so the data may be split anywhere and give the same
    // value.
    entry.crc = zip_crc32(data, entry.crc);
    entry.size += data.size();
    put(data);
}

void StoredZipStream::end_entry() {
    const Entry& entry = entries_.back();
    // A large entry keeps zeros in the header's 32-bit fields. Its version and flags are rewritten
    // to announce the 64-bit form and a trailing descriptor, which then carries the CRC and both
    // 64-bit sizes.
    if (large(entry)) {
        char marks[4];
        little_endian(marks, kZip64Version, 2);
        little_endian(marks + 2, kUtf8Names | kFollowedByDescriptor, 2);
        overwrite(entry.offset + kVersionOffsetInHeader, {marks, sizeof marks});
        put_u32(kDescriptorSignature);
        put_u32(entry.crc);
        put_u64(entry.size);
        put_u64(entry.size);
        return;
    }
    char fields[12];
    little_endian(fields, entry.crc, 4);
    little_endian(fields + 4, entry.size, 4);
    little_endian(fields + 8, entry.size, 4);
    // Stored data has equal compressed and uncompressed sizes, so the same size fills both fields
    // after the CRC.
    overwrite(entry.offset + kCrcOffsetInHeader, {fields, sizeof fields});
}

void StoredZipStream::put_directory_record(const Entry& entry) {
    // An entry in the 64-bit form carries all three of its sizes and offset there, each 32-bit field marked,
    // as readers that take the extra field's values by position rather than by the marks expect.
    const bool zip64 = far(entry) || large(entry);
    const std::uint16_t version = zip64 ? kZip64Version : kVersion;
    const std::uint64_t mark = kZip64From;
    put_u32(kCentralSignature);
    put_u16(version);
    put_u16(version);
    // The descriptor flag has to match the one end_entry wrote into this entry's local header.
    put_u16(large(entry) ? kUtf8Names | kFollowedByDescriptor : kUtf8Names);
    put_u16(kStored);
    put_u16(0);
    put_u16(kDate1980);
    put_u32(entry.crc);
    // In the 64-bit form each 32-bit field holds the marker, and readers take the real values from
    // the extra field in order: size, size, offset.
    put_u32(zip64 ? mark : entry.size);
    put_u32(zip64 ? mark : entry.size);
    put_u16(static_cast<std::uint16_t>(entry.name.size()));
    put_u16(zip64 ? kZip64ExtraSize : 0);  // extra field
    put_u16(0);  // comment
    put_u16(0);  // disk number
    put_u16(0);  // internal attributes
    put_u32(0);  // external attributes
    put_u32(zip64 ? mark : entry.offset);
    put(entry.name);
    if (!zip64) return;
    put_u16(kZip64ExtraId);
    put_u16(kZip64ExtraSize - 4);
    put_u64(entry.size);
    put_u64(entry.size);
    put_u64(entry.offset);
}

void StoredZipStream::put_zip64_end(std::uint64_t directory_start, std::uint64_t directory_size) {
    const std::uint64_t record_start = written_;
    put_u32(kZip64EndSignature);
    // The record's remaining fields are 2+2+4+4+8+8+8+8 bytes, which make 44.
    put_u64(kZip64EndRestSize);
    put_u16(kZip64Version);
    put_u16(kZip64Version);
    put_u32(0);  // this disk
    put_u32(0);  // the directory's disk
    put_u64(entries_.size());
    put_u64(entries_.size());
    put_u64(directory_size);
    put_u64(directory_start);
    put_u32(kZip64LocatorSignature);
    put_u32(0);  // the 64-bit end record's disk
    put_u64(record_start);
    put_u32(1);  // disks in all
}

void StoredZipStream::finish() {
    const std::uint64_t directory_start = written_;
    for (const Entry& entry : entries_) put_directory_record(entry);
    const std::uint64_t directory_size = written_ - directory_start;
    // 0xFFFF or more entries don't fit the 16-bit counts, so the counts say 0xFFFF and the 64-bit
    // record holds the real number.
    const bool many = entries_.size() >= 0xFFFF;
    const bool zip64 = many || directory_start >= zip64_from_ || directory_size >= zip64_from_;
    if (zip64) put_zip64_end(directory_start, directory_size);
    const auto count = static_cast<std::uint16_t>(many ? 0xFFFF : entries_.size());
    put_u32(kEndSignature);
    put_u16(0);
    put_u16(0);
    put_u16(count);
    put_u16(count);
    put_u32(zip64 ? kZip64From : directory_size);
    put_u32(zip64 ? kZip64From : directory_start);
    put_u16(0);
    // Whatever is still buffered reaches the file only through this flush.
    flush();
}

}  // namespace kilomark
