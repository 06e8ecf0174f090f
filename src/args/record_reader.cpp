/*
 * Reads a record key by key from a SentValue held either as a JSON object or as an array standing
 * for a fixed key list. The constructors settle the form and fetch an object's repeated keys from
 * its parse. Every getter goes through find(), which maps a key to an array index or an object
 * member, then hands the value to ValueReader. The _or getters ask has() first, so only an absent
 * key takes the default.
 */
#include "args/record_reader.h"

#include <algorithm>
#include <cstring>

namespace kilomark {

namespace {

[[noreturn]] void not_a_record(const json& value, std::string_view record) {
    throw ValueError{"invalid type: " + ValueReader::describe(value) + ", expected struct " + std::string(record)};
}

}  // namespace

// Only an object that came from a parse can have repeated keys; an unparsed value or a non-object
// gives null without asking.
const std::vector<std::string>* SentValue::repeated_keys() const {
    return parsed_ && value_->is_object() ? parsed_->repeated_keys(*value_) : nullptr;
}

RecordReader::RecordReader(SentValue sent, std::string_view record) : sent_(sent), record_(&sent.value()) {
    if (!record_->is_object()) not_a_record(*record_, record);
    repeated_ = sent.repeated_keys();
}

RecordReader::RecordReader(SentValue sent, std::string_view record, std::span<const char* const> keys,
                           ArrayLength length)
    : sent_(sent), record_(&sent.value()) {
    const json& value = sent.value();
    if (value.is_object()) {
        repeated_ = sent.repeated_keys();
        return;
    }
    if (!value.is_array() && !value.is_binary()) not_a_record(value, record);
    const std::size_t size = value.is_binary() ? value.get_binary().size() : value.size();
    // every_key wants the exact count, leading_keys any count up to it: with three keys, [7,"x"]
    // passes only under leading_keys, and four values fail under both.
    const bool fits = length == ArrayLength::every_key ? size == keys.size() : size <= keys.size();
    if (!fits) {
        throw ValueError{"invalid length " + std::to_string(size) + ", expected struct " + std::string(record) +
                         " with " + std::to_string(keys.size()) + " elements"};
    }
    keys_ = keys;
    if (value.is_binary()) {  // only a record of as many keys as a byte run is long could get here
        // The byte run is copied into an ordinary array of integers so find() can index it like
        // any array form; record_ then points at this member, so a copied reader would point into
        // the old one.
        short_bytes_ = json::array();
        for (const std::uint8_t b : value.get_binary()) short_bytes_.push_back(b);
        record_ = &short_bytes_;
    }
}

bool RecordReader::has(const char* key) const {
    // In the array form a key is present only when its index falls inside the array, so keys past
    // the end of a shortened array count as absent.
    if (keys_.empty()) return record_->contains(key);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (std::strcmp(keys_[i], key) == 0) return i < record_->size();
    }
    return false;
}

const json* RecordReader::find(const char* key) const {
    if (!keys_.empty()) {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (std::strcmp(keys_[i], key) == 0) return i < record_->size() ? &(*record_)[i] : nullptr;
        }
        return nullptr;
    }
    // A key the object held twice is refused only when it is actually read; the kept first value
    // is never handed out for it.
    if (repeated_ && std::find(repeated_->begin(), repeated_->end(), key) != repeated_->end()) {
        throw ValueError{std::string("duplicate field `") + key + "`"};
    }
    const auto it = record_->find(key);
    return it == record_->end() ? nullptr : &*it;
}

void RecordReader::missing(const char* key) const { throw ValueError{std::string("missing field `") + key + "`"}; }

const json& RecordReader::value(const char* key) const {
    const json* v = find(key);
    if (!v) missing(key);
    return *v;
}

std::int64_t RecordReader::integer(const char* key) const { return ValueReader::integer(value(key)); }
std::string RecordReader::text(const char* key) const { return ValueReader::text(value(key)); }
bool RecordReader::boolean(const char* key) const { return ValueReader::boolean(value(key)); }
std::vector<std::uint8_t> RecordReader::bytes(const char* key) const { return ValueReader::bytes(value(key)); }
std::vector<std::int64_t> RecordReader::integers(const char* key) const { return ValueReader::integers(value(key)); }

std::optional<std::int64_t> RecordReader::optional_integer(const char* key) const {
    const json* v = find(key);
    // Null counts as absent here, unlike the _or getters, where a present null must have the key's
    // type and so fails.
    if (!v || v->is_null()) return std::nullopt;
    return ValueReader::integer(*v);
}

std::optional<std::string> RecordReader::optional_text(const char* key) const {
    const json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return ValueReader::text(*v);
}

std::int64_t RecordReader::integer_or(const char* key, std::int64_t fallback) const {
    return has(key) ? integer(key) : fallback;
}

std::string RecordReader::text_or(const char* key, std::string fallback) const {
    return has(key) ? text(key) : std::move(fallback);
}

bool RecordReader::boolean_or(const char* key, bool fallback) const { return has(key) ? boolean(key) : fallback; }

}  // namespace kilomark
