#pragma once
// Reading the keys of a record that have defaults. An absent key takes its default; a key that is
// present must have the key's type, null included (only optional keys accept null). The type and
// missing-key wording stays RecordReader's.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "args.h"

namespace kilomark {

class RecordFields {
public:
    RecordFields(const json& value, std::string_view record) : reader_(value, record), object_(value) {}

    bool has(const char* key) const { return object_.contains(key); }

    std::int64_t integer(const char* key) const { return reader_.integer(key); }
    std::string text(const char* key) const { return reader_.text(key); }
    std::optional<std::int64_t> optional_integer(const char* key) const { return reader_.optional_integer(key); }
    std::optional<std::string> optional_text(const char* key) const { return reader_.optional_text(key); }

    std::int64_t integer_or(const char* key, std::int64_t fallback) const {
        return has(key) ? reader_.integer(key) : fallback;
    }
    std::string text_or(const char* key, std::string fallback) const {
        return has(key) ? reader_.text(key) : fallback;
    }
    bool boolean_or(const char* key, bool fallback) const { return has(key) ? reader_.boolean(key) : fallback; }

    // A list of records; `read(element)` builds one element.
    template <typename Read>
    auto list(const char* key, Read&& read) const {
        return reader_.list(key, read);
    }
    template <typename Read>
    auto list_or_empty(const char* key, Read&& read) const {
        using Element = decltype(read(std::declval<const json&>()));
        return has(key) ? reader_.list(key, read) : std::vector<Element>{};
    }

private:
    RecordReader reader_;  // checks first that the value is an object
    const json& object_;
};

// An optional value as a reply writes it: absent is null.
template <typename T>
ordered_json nullable(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// A record sent as a JSON array holds its values in key order; this turns it into the object form.
// Objects (and anything else, for the reader to refuse) come back unchanged.
json record_object(const json& value, std::string_view record, std::initializer_list<const char*> keys);

}  // namespace kilomark
