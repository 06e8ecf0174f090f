/*
 * Turns a sent record, given either as an object or as a positional array, into an object read by
 * RecordReader, with defaults for absent keys.
 */
#include "commands/books/record_fields.h"

namespace kilomark::books {

namespace {

// An array must hold every value of the record; anything else is read as the record itself.
json as_object(const json& value, std::string_view record, std::span<const char* const> keys) {
    // A value that is not an array is passed on unchanged.
    if (!value.is_array()) return value;
    // Example: three keys and [1,2] give "invalid length 2, expected struct X with 3 elements".
    if (value.size() != keys.size()) {
        throw ValueError{"invalid length " + std::to_string(value.size()) + ", expected struct " + std::string(record) +
                         " with " + std::to_string(keys.size()) + " elements"};
    }
    json object = json::object();
    for (std::size_t i = 0; i < keys.size(); ++i) object[keys[i]] = value[i];
    return object;
}

}  // namespace

RecordFields::RecordFields(const json& value, std::string_view record, std::span<const char* const> keys)
    : object_(as_object(value, record, keys)), reader_(object_, record) {}

std::int64_t RecordFields::integer_or(const char* key, std::int64_t fallback) const {
    // Only an absent key takes the fallback; a present null goes to the typed reader.
    return has(key) ? reader_.integer(key) : fallback;
}

std::string RecordFields::text_or(const char* key, std::string fallback) const {
    return has(key) ? reader_.text(key) : std::move(fallback);
}

bool RecordFields::boolean_or(const char* key, bool fallback) const {
    return has(key) ? reader_.boolean(key) : fallback;
}

}  // namespace kilomark::books
