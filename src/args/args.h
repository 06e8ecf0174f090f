#pragma once
// Reading a command's named arguments and the records inside them. Errors follow the bridge's form:
// "invalid args `<key>` for command `<name>`: <reason>"; the first failing argument, in the order the
// command reads them, is the one reported. The values' kinds are read by ValueReader (value_reader.h),
// the records by RecordReader (record_reader.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/record_reader.h"
#include "args/value_reader.h"
#include "base/json_args.h"

namespace kilomark {

class Args {
public:
    Args(std::string_view command, const ParsedArguments& parsed) : command_(command), parsed_(parsed) {}

    std::int64_t integer(const char* key) const;
    std::optional<std::int64_t> optional_integer(const char* key) const;
    std::string text(const char* key) const;
    std::optional<std::string> optional_text(const char* key) const;
    // Texts that carry a secret (a passcode): read as text() and optional_text() read, but a refusal
    // names only the kind of value sent, never the value itself.
    std::string secret_text(const char* key) const;
    std::optional<std::string> optional_secret_text(const char* key) const;
    bool boolean(const char* key) const;
    std::optional<bool> optional_boolean(const char* key) const;
    std::vector<std::uint8_t> bytes(const char* key) const;
    // The bytes of `key`, read and checked as bytes() reads them, without a copy when they are held as
    // bytes (a raw request body, a long array): the view lives as long as these arguments do, or as
    // `storage`, which receives a short array of numbers.
    std::span<const std::uint8_t> bytes_view(const char* key, std::vector<std::uint8_t>& storage) const;
    std::vector<std::int64_t> integers(const char* key) const;
    // A record: `args.record("input", read_account)` where read_account(SentValue) uses RecordReader; the
    // value it is handed carries these arguments' parse, so a key sent twice is refused.
    template <RecordRead Read>
    auto record(const char* key, Read&& read) const;
    // The same for a record that may be absent or null.
    template <RecordRead Read>
    auto optional_record(const char* key, Read&& read) const;

    std::string_view command() const { return command_; }

private:
    const json& payload(const char* key) const;
    const json& required(const char* key) const;
    const json* optional(const char* key) const;
    [[noreturn]] void fail(const char* key, const std::string& reason) const;
    template <typename Read>
    auto read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v));
    template <RecordRead Read>
    auto read_record_value(const char* key, const json& v, Read&& read) const;

    std::string_view command_;
    const ParsedArguments& parsed_;
};

}  // namespace kilomark

#include "base/command_error.h"

namespace kilomark {

template <typename Read>
auto Args::read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v)) {
    try {
        return read(v);
    } catch (const ValueError& e) {
        fail(key, e.reason);
    }
}

template <RecordRead Read>
auto Args::read_record_value(const char* key, const json& v, Read&& read) const {
    try {
        return read(SentValue(v, parsed_));
    } catch (const ValueError& e) {
        fail(key, e.reason);
    }
}

template <RecordRead Read>
auto Args::record(const char* key, Read&& read) const {
    return read_record_value(key, required(key), read);
}

template <RecordRead Read>
auto Args::optional_record(const char* key, Read&& read) const {
    using Record = decltype(read_record_value(key, std::declval<const json&>(), read));
    const json* v = optional(key);
    if (!v) return std::optional<Record>();
    return std::optional<Record>(read_record_value(key, *v, read));
}

}  // namespace kilomark
