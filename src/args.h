#pragma once
// Reading a command's named arguments and the records inside them. Errors follow the bridge's form:
// "invalid args `<key>` for command `<name>`: <reason>"; the first failing argument, in the order the
// command reads them, is the one reported.
#include <cstdint>
#include <optional>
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
};

struct ValueError {
    std::string reason;
};

// The reader every record type uses: `RecordReader r(value, "Account");` then one call per key in the
// record's order. Unknown keys are ignored; a repeated key is refused; a key that is read and ignored
// is still type-checked (use the ignore_* calls).
class RecordReader {
public:
    RecordReader(const json& value, std::string_view record);

    std::int64_t integer(const char* key) const;
    std::optional<std::int64_t> optional_integer(const char* key) const;
    std::string text(const char* key) const;
    std::optional<std::string> optional_text(const char* key) const;
    bool boolean(const char* key) const;
    std::optional<bool> optional_boolean(const char* key) const;
    std::vector<std::uint8_t> bytes(const char* key) const;
    std::vector<std::int64_t> integers(const char* key) const;
    // A list of records: read(element) builds one element from its JSON value.
    template <typename Read>
    auto list(const char* key, Read&& read) const;
    // The raw JSON value of a key (for nested records); fails when missing.
    const json& value(const char* key) const;

private:
    const json* find(const char* key) const;
    [[noreturn]] void missing(const char* key) const;
    const json& object_;
};

class Args {
public:
    Args(std::string_view command, const json& payload) : command_(command), payload_(payload) {}

    std::int64_t integer(const char* key) const;
    std::optional<std::int64_t> optional_integer(const char* key) const;
    std::string text(const char* key) const;
    std::optional<std::string> optional_text(const char* key) const;
    bool boolean(const char* key) const;
    std::vector<std::uint8_t> bytes(const char* key) const;
    std::vector<std::int64_t> integers(const char* key) const;
    // A record: `args.record("input", read_account)` where read_account(const json&) uses RecordReader.
    template <typename Read>
    auto record(const char* key, Read&& read) const -> decltype(read(std::declval<const json&>()));

    std::string_view command() const { return command_; }

private:
    const json& required(const char* key) const;
    const json* optional(const char* key) const;
    [[noreturn]] void fail(const char* key, const std::string& reason) const;
    template <typename Read>
    auto read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v));

    std::string_view command_;
    const json& payload_;
};

}  // namespace kilomark

#include "command_error.h"

namespace kilomark {

template <typename Read>
auto RecordReader::list(const char* key, Read&& read) const {
    const json& v = value(key);
    using Element = decltype(read(std::declval<const json&>()));
    if (!v.is_array()) throw ValueError{"invalid type: " + ValueReader::describe(v) + ", expected a sequence"};
    std::vector<Element> out;
    out.reserve(v.size());
    for (const json& element : v) out.push_back(read(element));
    return out;
}

template <typename Read>
auto Args::read_value(const char* key, const json& v, Read&& read) const -> decltype(read(v)) {
    try {
        return read(v);
    } catch (const ValueError& e) {
        fail(key, e.reason);
    }
}

template <typename Read>
auto Args::record(const char* key, Read&& read) const -> decltype(read(std::declval<const json&>())) {
    return read_value(key, required(key), read);
}

}  // namespace kilomark
