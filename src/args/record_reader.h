#pragma once
// Reading a record (an object, or an array of its values in key order) key by key.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/value_reader.h"
#include "base/json_args.h"

namespace kilomark {

// A JSON value a record is read from, with the parse it came from: only the parse knows which keys an
// object held twice (it keeps the first value), and a record refuses a repeated key it reads. A command's
// arguments hand their values out as these (Args::record); a value no parse stands behind, built by the
// program itself, is `unparsed` and repeats no key.
class SentValue {
public:
    SentValue(const json& value, const ParsedArguments& parsed) : value_(&value), parsed_(&parsed) {}
    static SentValue unparsed(const json& value) { return SentValue(value, nullptr); }

    const json& value() const { return *value_; }
    // A value inside this one (a member, an element), from the same parse.
    SentValue inner(const json& value) const { return SentValue(value, parsed_); }
    // The keys this object holds more than once; null when none.
    const std::vector<std::string>* repeated_keys() const;

private:
    SentValue(const json& value, const ParsedArguments* parsed) : value_(&value), parsed_(parsed) {}
    const json* value_;
    const ParsedArguments* parsed_;
};

// A function that reads a record: `Account read_account(SentValue value)`.
template <class Read>
concept RecordRead = std::invocable<Read&, SentValue>;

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
    RecordReader(SentValue value, std::string_view record);
    // The record as a JSON object, or as an array whose values stand for `keys` in order.
    RecordReader(SentValue value, std::string_view record, std::span<const char* const> keys, ArrayLength length);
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
    // A list: read(element) builds one element, from a SentValue (a record) or a plain JSON value.
    template <typename Read>
    auto list(const char* key, Read&& read) const;
    // The raw JSON value of a key; fails when missing.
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
    SentValue sent_;                       // the record as sent, for the elements of its lists
    const json* record_;                   // the object, or the array of the array form
    std::span<const char* const> keys_;    // the array form's keys; empty for an object
    json short_bytes_;                     // an array form held as bytes, as an ordinary array
    const std::vector<std::string>* repeated_ = nullptr;  // keys the object holds twice
};

template <typename Read>
auto RecordReader::list(const char* key, Read&& read) const {
    const json& v = value(key);
    const auto read_one = [&](const json& element) {
        if constexpr (RecordRead<Read>) {
            return read(sent_.inner(element));
        } else {
            return read(element);
        }
    };
    using Element = decltype(read_one(v));
    std::vector<Element> out;
    if (v.is_binary()) {  // many small integers, held as bytes by the parser: each is an element
        for (const std::uint8_t b : v.get_binary()) out.push_back(read_one(json(b)));
        return out;
    }
    if (!v.is_array()) throw ValueError{"invalid type: " + ValueReader::describe(v) + ", expected a sequence"};
    out.reserve(v.size());
    for (const json& element : v) out.push_back(read_one(element));
    return out;
}

template <typename Read>
auto RecordReader::list_or_empty(const char* key, Read&& read) const {
    using Element = typename decltype(list(key, read))::value_type;
    return has(key) ? list(key, read) : std::vector<Element>{};
}

}  // namespace kilomark
