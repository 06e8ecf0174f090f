#pragma once
// The field reader of the books' records. It reads like RecordReader (unknown keys ignored, a repeated
// key refused, errors naming "struct <Record>") and adds keys with a default: an absent key takes the
// default, a present one (null included) must have the key's type. A record may also come as a JSON
// array holding every value in key order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "args.h"

namespace kilomark::books {

class RecordFields {
public:
    // `keys`: the record's keys in order; they map an array's values onto the keys.
    RecordFields(const json& value, std::string_view record, std::span<const char* const> keys);

    std::int64_t integer(const char* key) const { return reader_.integer(key); }
    std::string text(const char* key) const { return reader_.text(key); }
    std::optional<std::int64_t> optional_integer(const char* key) const { return reader_.optional_integer(key); }
    std::optional<std::string> optional_text(const char* key) const { return reader_.optional_text(key); }

    std::int64_t integer_or(const char* key, std::int64_t fallback) const;
    std::string text_or(const char* key, std::string fallback) const;
    bool boolean_or(const char* key, bool fallback) const;

private:
    bool has(const char* key) const { return object_.contains(key); }
    json object_;
    RecordReader reader_;  // reads object_, so it is declared after it
};

// A value of a reply, or JSON null when absent.
template <typename T>
ordered_json nullable(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

}  // namespace kilomark::books
