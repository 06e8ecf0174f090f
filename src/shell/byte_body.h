#pragma once
// A call whose one byte argument (an export file, a product picture) travels as the request's raw body
// instead of a JSON array of numbers, which the page would spend seconds writing for a large file.
// Such a POST to app://localhost/__invoke/<name> carries the bytes alone as its body, and headers:
//
//     Kilomark-Byte-Argument: <key> " " <byte count>
//     Kilomark-Arguments: <the other arguments as one JSON object, percent-encoded as encodeURIComponent does>
//
// <key> is the argument's name (letters, digits, "_"); <byte count> is decimal. The command then reads
// <key> exactly as if the page had sent the bytes as numbers, with the same checks. A request without
// the first header is a plain JSON call whose body is the arguments.
//
// Large bytes go in parts, one request each, in order: every part also carries
//
//     Kilomark-Byte-Part: <upload id> " " <offset of its first byte>
//
// and only the last one carries Kilomark-Arguments; the earlier ones are answered null once their bytes
// are held, and the last one runs the command. (The web view moves one large request body between its
// processes several times over, each time into fresh memory; parts of a few megabytes reuse it.)
//
// The page hands its own array (or a view into it) to fetch, so no second copy of a large file is built
// on the page; the count says how much is to come, so the bytes are read once, straight into a buffer of
// their own size, and a body that is cut off or runs past it is refused before any command sees it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/dispatcher.h"

namespace kilomark::shell {

inline constexpr const char* kByteArgumentHeader = "Kilomark-Byte-Argument";
inline constexpr const char* kArgumentsHeader = "Kilomark-Arguments";
inline constexpr const char* kBytePartHeader = "Kilomark-Byte-Part";

inline constexpr const char* kByteCallMalformed = "the request is not a valid byte call";
inline constexpr const char* kByteBodyCutOff = "the request body ended before all its bytes came";
inline constexpr const char* kByteBodyTooLong = "the request body holds more bytes than it announced";
inline constexpr const char* kByteBodyTooLarge = "the request body is too large";
inline constexpr const char* kBytePartMissing = "the earlier parts of the request's bytes did not arrive";

// Uploads in parts held at once; a new one beyond them drops the oldest (a page that went away).
inline constexpr std::size_t kHeldUploads = 4;

// Above every command's own limit (64 MiB for an export file), so a command still answers its own
// refusal for any file up to this size; a larger announced count is refused before anything is read.
inline constexpr std::size_t kLargestByteArgument = 128u << 20;

struct ByteCall {
    std::string args_json;
    ByteArgument bytes;
    bool held = false;  // a part whose bytes are kept until the last one comes: nothing to run yet
};

struct BytePart {
    std::string upload;
    std::size_t offset = 0;
};

// What the headers announce: the argument's key and byte count, the other arguments (none on a part
// that is not the last) and the part.
struct ByteHead {
    std::string key;
    std::size_t count = 0;
    std::optional<std::string> args_json;
    std::optional<BytePart> part;
};

// Throws std::invalid_argument with kByteCallMalformed (or kByteBodyTooLarge) when a header breaks the
// form. `arguments` and `part` are null when absent; a whole call without arguments has none beside
// its bytes.
ByteHead read_byte_head(std::string_view byte_argument, const char* arguments, const char* part);

// The bytes of an upload in parts so far, between its requests.
struct HeldBytes {
    std::string key;
    std::vector<std::uint8_t> bytes;  // sized to the whole count
    std::size_t filled = 0;
};

// Takes a request body as it arrives, in pieces of any size:
//
//     BodyCollector body(head);
//     while (auto room = body.room(); read n > 0 bytes into room) if (!body.received(n)) stop;
//     body.finish();  // at the end of the stream
//
// Without a head the body is plain JSON, kept in a buffer that doubles as it fills. A refusal
// (received() false, or finish() throwing std::invalid_argument) carries one of the texts above; after
// it nothing more is taken.
class BodyCollector {
public:
    explicit BodyCollector(std::optional<ByteHead> head = std::nullopt);
    // A later part of an upload: its bytes continue `held`.
    BodyCollector(ByteHead head, HeldBytes held);
    // Where the next read writes; never empty before a refusal.
    std::span<char> room();
    // `count` bytes (at most room().size()) were written at room(); false once the body is refused.
    bool received(std::size_t count);
    const std::optional<std::string>& refusal() const { return refusal_; }
    // At the end of the stream: the call (`held` for a part before the last, whose bytes hold() then
    // gives), or a refusal as std::invalid_argument.
    ByteCall finish();
    HeldBytes hold();

private:
    bool refuse(const char* reason);

    bool byte_form_ = false;
    bool last_ = true;
    std::string text_;        // the plain body, or the arguments beside the bytes
    std::string key_;
    std::vector<std::uint8_t> bytes_;  // the byte argument, sized to its count from the start
    std::size_t filled_ = 0;  // bytes written so far into the plain body or the byte argument
    char overflow_[1] = {};   // a read past the announced count lands here and refuses the body
    std::optional<std::string> refusal_;
};

// The uploads in parts under way, by their id (the main thread's, or a test's). The first part starts an
// upload (dropping one of the same id); a later part resumes it only with the same key and count, at
// the offset its bytes reached; otherwise it is refused with kBytePartMissing and the upload dropped.
class ByteUploads {
public:
    BodyCollector collector_for(ByteHead head);
    // The bytes of a part before the last, until the next part asks for them.
    void hold(const std::string& upload, HeldBytes bytes);
    void drop(const std::string& upload);
    std::size_t size() const { return held_.size(); }

private:
    std::vector<std::pair<std::string, HeldBytes>> held_;  // oldest first
};

// The whole of a request at once, through the same collector (tests, and callers that hold it already):
// `part`, `arguments` null when absent; `byte_argument` null for a plain JSON body.
ByteCall read_request(ByteUploads& uploads, const char* byte_argument, const char* arguments, const char* part,
                      std::string_view body);

}  // namespace kilomark::shell
