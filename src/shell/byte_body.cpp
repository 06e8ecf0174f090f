/*
 * Turns an invoke request's headers and body into a call. read_byte_head checks the headers and
 * gives a ByteHead, and ByteUploads::collector_for makes a BodyCollector for it, either fresh or
 * resuming a held upload. The collector takes the body piece by piece through room() and
 * received(), and finish() then gives the arguments and bytes or throws the refusal. A part before
 * the last ends with hold() taking its bytes back, and ByteUploads keeps them under the upload id
 * until the next part resumes them. read_request runs this whole path over a body already in
 * memory.
 */
#include "byte_body.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kilomark::shell {

namespace {

// A key or upload id longer than this is refused as malformed.
constexpr std::size_t kLongestName = 64;
// A plain body's buffer always offers at least this much room to the next read.
constexpr std::size_t kReadStep = 64 * 1024;

// Letters, digits, "_" (an argument's key) and, where `dash` allows, "-" (an upload id).
bool is_name(std::string_view name, bool dash = false) {
    if (name.empty() || name.size() > kLongestName) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        (dash && c == '-');
        if (!ok) return false;
    }
    return true;
}

// The decimal number; no value when it is not plain digits. Numbers past the largest byte argument are
// answered as one more than it, so a count is refused as too large, not as malformed.
std::optional<std::size_t> number_of(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Because the running value is capped at 128 MiB + 1, the next multiply stays near 1.4e9,
        // so no number of digits can overflow it.
        number = std::min(number * 10 + static_cast<std::size_t>(c - '0'), kLargestByteArgument + 1);
    }
    return number;
}

// "<name> <number>", as both the byte argument and the part headers have it.
std::optional<std::pair<std::string, std::size_t>> name_and_number(std::string_view text, bool dash) {
    // The split is at the first space, so "photo 12 3" has "12 3" as its number and is refused; a
    // leading space leaves an empty name, which is refused as well.
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || !is_name(text.substr(0, space), dash)) return std::nullopt;
    const auto number = number_of(text.substr(space + 1));
    if (!number) return std::nullopt;
    return std::pair{std::string(text.substr(0, space)), *number};
}

}  // namespace

ByteHead read_byte_head(std::string_view byte_argument, const char* arguments, const char* part) {
    // Keys may not hold "-"; upload ids, read below with `dash` set, may.
    const auto announced = name_and_number(byte_argument, false);
    if (!announced) throw std::invalid_argument(kByteCallMalformed);
    if (announced->second > kLargestByteArgument) throw std::invalid_argument(kByteBodyTooLarge);
    ByteHead head{announced->first, announced->second, std::nullopt, std::nullopt};
    if (part) {
        auto upload = name_and_number(part, true);
        // An offset up to and including the count passes here; collector_for judges whether it
        // matches the bytes held so far.
        if (!upload || upload->second > head.count) throw std::invalid_argument(kByteCallMalformed);
        head.part = BytePart{std::move(upload->first), upload->second};
    }
    if (arguments) {
        // Percent-encoded text with broken escapes or a NUL byte is refused here; the JSON parser judges
        // the rest like any call's arguments.
        gchar* decoded = g_uri_unescape_string(arguments, nullptr);
        if (!decoded) throw std::invalid_argument(kByteCallMalformed);
        head.args_json = std::string(decoded);
        g_free(decoded);
    } else if (!part) {
        head.args_json = "{}";
    }
    return head;
}

BodyCollector::BodyCollector(std::optional<ByteHead> head) : byte_form_(head.has_value()) {
    if (!head) return;
    // last_ records whether arguments came: a part without them is not the last, so finish()
    // answers it held.
    last_ = head->args_json.has_value();
    text_ = std::move(head->args_json).value_or("");
    key_ = std::move(head->key);
    // The buffer takes its full announced size before any byte is read, so kLargestByteArgument
    // bounds this allocation.
    bytes_.resize(head->count);
}

// The held buffer already has the whole count's size, and collector_for has checked that
// held.filled equals this part's offset, so reading continues where the last part stopped.
BodyCollector::BodyCollector(ByteHead head, HeldBytes held) : byte_form_(true) {
    last_ = head.args_json.has_value();
    text_ = std::move(head.args_json).value_or("");
    key_ = std::move(held.key);
    bytes_ = std::move(held.bytes);
    filled_ = held.filled;
}

std::span<char> BodyCollector::room() {
    if (refusal_) return {};
    if (byte_form_) {
        // With every announced byte in, further reads land in the one-byte overflow_, so
        // received() sees the excess without anything being written past bytes_.
        if (filled_ == bytes_.size()) return {overflow_, sizeof overflow_};
        return {reinterpret_cast<char*>(bytes_.data()) + filled_, bytes_.size() - filled_};
    }
    // Doubling, so a long plain body is moved a few times at most.
    if (text_.size() - filled_ < kReadStep) text_.resize(std::max(text_.size() * 2, filled_ + kReadStep));
    return {text_.data() + filled_, text_.size() - filled_};
}

bool BodyCollector::received(std::size_t count) {
    // A zero count changes nothing and only reports whether the body is still accepted.
    if (refusal_ || count == 0) return !refusal_;
    // filled_ already equal to the size means the bytes just written went to overflow_: the body
    // ran past its count.
    if (byte_form_ && filled_ == bytes_.size()) return refuse(kByteBodyTooLong);
    filled_ += count;
    return true;
}

bool BodyCollector::refuse(const char* reason) {
    refusal_ = reason;
    // Fresh empty containers release the buffers at once, where clear() would keep their capacity.
    text_ = std::string();
    bytes_ = std::vector<std::uint8_t>();
    return false;
}

ByteCall BodyCollector::finish() {
    // Only a last part or a whole call must be complete; a part before the last may stop short,
    // since the next part resumes at filled_.
    if (!refusal_ && byte_form_ && last_ && filled_ < bytes_.size()) refuse(kByteBodyCutOff);
    if (refusal_) throw std::invalid_argument(*refusal_);
    if (!byte_form_) {
        // text_ was grown ahead of the reads, so trimming to filled_ leaves exactly the body.
        text_.resize(filled_);
        return ByteCall{std::move(text_), {}};
    }
    // A part before the last runs nothing; its key and bytes stay here until hold() moves them
    // out.
    if (!last_) return ByteCall{{}, {}, true};
    return ByteCall{std::move(text_), ByteArgument{std::move(key_), std::move(bytes_)}};
}

HeldBytes BodyCollector::hold() { return HeldBytes{std::move(key_), std::move(bytes_), filled_}; }

BodyCollector ByteUploads::collector_for(ByteHead head) {
    // A whole byte call with no parts needs nothing held.
    if (!head.part) return BodyCollector(std::move(head));
    const std::string upload = head.part->upload;
    // Offset zero starts the upload afresh and discards whatever was still held under the same id.
    if (head.part->offset == 0) {
        drop(upload);
        return BodyCollector(std::move(head));
    }
    const auto found = std::find_if(held_.begin(), held_.end(), [&](const auto& entry) { return entry.first == upload; });
    // For example, a held upload of key "file" with a count of 10485760 and 4194304 bytes filled
    // resumes only for "file 10485760" at offset 4194304; any other key, count or offset drops it.
    const bool continues = found != held_.end() && found->second.key == head.key &&
                           found->second.bytes.size() == head.count && found->second.filled == head.part->offset;
    if (!continues) {
        drop(upload);
        throw std::invalid_argument(kBytePartMissing);
    }
    HeldBytes held = std::move(found->second);
    // While its part is read, the upload is not in held_; only hold() puts it back.
    held_.erase(found);
    return BodyCollector(std::move(head), std::move(held));
}

void ByteUploads::hold(const std::string& upload, HeldBytes bytes) {
    // Holding an id again moves it to the back, where it counts as the newest.
    drop(upload);
    // With four uploads held, a fifth drops the front one, the one held longest.
    if (held_.size() == kHeldUploads) held_.erase(held_.begin());
    held_.emplace_back(upload, std::move(bytes));
}

void ByteUploads::drop(const std::string& upload) {
    std::erase_if(held_, [&](const auto& entry) { return entry.first == upload; });
}

ByteCall read_request(ByteUploads& uploads, const char* byte_argument, const char* arguments, const char* part,
                      std::string_view body) {
    std::optional<ByteHead> head;
    if (byte_argument) head = read_byte_head(byte_argument, arguments, part);
    // The id is copied out before the head moves into the collector, because hold() needs it
    // afterwards.
    const std::optional<std::string> upload = head && head->part ? std::optional(head->part->upload) : std::nullopt;
    BodyCollector collector = head ? uploads.collector_for(std::move(*head)) : BodyCollector();
    // The body is copied in the pieces the collector offers, the same path a streamed body takes;
    // a body longer than its count stops the loop at the first byte past it.
    for (std::size_t taken = 0; taken < body.size();) {
        const std::span<char> room = collector.room();
        const std::size_t count = std::min(room.size(), body.size() - taken);
        std::memcpy(room.data(), body.data() + taken, count);
        taken += count;
        if (!collector.received(count)) break;
    }
    ByteCall call = collector.finish();  // a refused part leaves nothing held: its upload was taken out
    // Only a part can come back held, so `upload` has a value here.
    if (call.held) uploads.hold(*upload, collector.hold());
    return call;
}

}  // namespace kilomark::shell
