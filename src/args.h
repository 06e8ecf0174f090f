#pragma once
// Reading a command's named arguments and the records inside them. Errors follow the bridge's form:
// "invalid args `<key>` for command `<name>`: <reason>"; the first failing argument, in the order the
// command reads them, is the one reported.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json_args.h"

namespace kilomark {

// Reads the keys of one JSON object with the value kinds of the command interface. Failures throw
// ValueError with the reason alone; Args and records add the context.
class ValueReader {
public:
    static std::int64_t integer(const json& v);
    static std::string text(const json& v);
    static bool boolean(const json& v);
    static std::vector<std::uint8_t> bytes(const json& v);
    static std::vector<std::int64_t> integers(const json& v);
    static std::string describe(const json& v);  // "string \"3\"", "floating point `3.5`", "null", ...
    static std::string kind_of(const json& v);   // the same without the value: "string", "floating point", ...
};

struct ValueError {
    std::string reason;
};

// The reader every record type uses: `RecordReader r(value, "Account");` then one call per key in the
// record's order. Unknown keys are ignored, repeated ones too; a key that is read and was sent twice is
// refused. A key that is sent but not used is still type-checked: read it like any other key and drop
// the value. Nothing is copied, so a record's values may nest as deep as the parser let them.
class RecordReader {
public:
    // How a record sent as a JSON array of its values in key order is taken.
    enum class ArrayLength {
        every_key,     // the array holds a value for every key; any other length is refused
        leading_keys,  // the array may stop early; the keys past its end are absent
    };

    // The record as a JSON object; anything else is refused.
    RecordReader(const json& value, std::string_view record);
    // The record as a JSON object, or as an array whose values stand for `keys` in order.
    RecordReader(const json& value, std::string_view record, std::span<const char* const> keys, ArrayLength length);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    bool has(const char* key) const;

    std::int64_t integer(const char* key) const;
    std::optional<std::int64_t> optional_integer(const char* key) const;
    std::string text(const char* key) const;
    std::optional<std::string> optional_text(const char* key) const;
    bool boolean(const char* key) const;
    std::vector<std::uint8_t> bytes(const char* key) const;
    std::vector<std::int64_t> integers(const char* key) const;
    // A list of records: read(element) builds one element from its JSON value.
    template <typename Read>
    auto list(const char* key, Read&& read) const;
    // The raw JSON value of a key (for nested records); fails when missing.
    const json& value(const char* key) const;

    // Keys with a default: an absent key takes the default; a present one (null included) must have the
    // key's type.
    std::int64_t integer_or(const char* key, std::int64_t fallback) const;
    std::string text_or(const char* key, std::string fallback) const;
    bool boolean_or(const char* key, bool fallback) const;
    template <typename Read>
    auto list_or_empty(const char* key, Read&& read) const;

private:
    const json* find(const char* key) const;
    [[noreturn]] void missing(const char* key) const;
    const json* record_;                   // the object, or the array of the array form
    std::span<const char* const> keys_;    // the array form's keys; empty for an object
    json short_bytes_;                     // an array form held as bytes, as an ordinary array
    const std::vector<std::string>* repeated_ = nullptr;  // keys the object holds twice
};

// While alive, records read on this thread learn from `parsed` which keys their objects repeat; a
// record read outside any (built by the program itself) has none.
class RepeatedKeysScope {
public:
    explicit RepeatedKeysScope(const ParsedArguments& parsed);
    ~RepeatedKeysScope();
    RepeatedKeysScope(const RepeatedKeysScope&) = delete;
    RepeatedKeysScope& operator=(const RepeatedKeysScope&) = delete;

private:
    const ParsedArguments* previous_;
};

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
    // A record: `args.record("input", read_account)` where read_account(const json&) uses RecordReader.
    template <typename Read>
    auto record(const char* key, Read&& read) const -> decltype(read(std::declval<const json&>()));
    // The same for a record that may be absent or null.
    template <typename Read>
    auto optional_record(const char* key, Read&& read) const
        -> std::optional<decltype(read(std::declval<const json&>()))>;

    std::string_view command() const { return command_; }

private:
    const json& payload(const char* key) const;
    const json& required(const char* key) const;
    const json* optional(const char* key) const;
    [[noreturn]] void fail(const char* key, const std::string& reason) const;
    template <typename Read>
    auto read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v));

    std::string_view command_;
    const ParsedArguments& parsed_;
};

}  // namespace kilomark

#include "command_error.h"

namespace kilomark {

template <typename Read>
auto RecordReader::list(const char* key, Read&& read) const {
    const json& v = value(key);
    using Element = decltype(read(std::declval<const json&>()));
    std::vector<Element> out;
    if (v.is_binary()) {  // many small integers, held as bytes by the parser: each is an element
        for (const std::uint8_t b : v.get_binary()) out.push_back(read(json(b)));
        return out;
    }
    if (!v.is_array()) throw ValueError{"invalid type: " + ValueReader::describe(v) + ", expected a sequence"};
    out.reserve(v.size());
    for (const json& element : v) out.push_back(read(element));
    return out;
}

template <typename Read>
auto RecordReader::list_or_empty(const char* key, Read&& read) const {
    using Element = decltype(read(std::declval<const json&>()));
    return has(key) ? list(key, read) : std::vector<Element>{};
}

template <typename Read>
auto Args::read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v)) {
    try {
        const RepeatedKeysScope scope(parsed_);
        return read(v);
    } catch (const ValueError& e) {
        fail(key, e.reason);
    }
}

template <typename Read>
auto Args::record(const char* key, Read&& read) const -> decltype(read(std::declval<const json&>())) {
    return read_value(key, required(key), read);
}

template <typename Read>
auto Args::optional_record(const char* key, Read&& read) const
    -> std::optional<decltype(read(std::declval<const json&>()))> {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, read);
}

}  // namespace kilomark
