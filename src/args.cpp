/*
 * Turns a command's JSON arguments into typed values and reports every refusal in one fixed form.
 * ValueReader checks the kind of a single value and throws ValueError carrying only the reason.
 * RecordReader reads the keys of a nested record, sent as an object or as a positional array, and
 * Args reads the top-level keys of the payload. Args passes each value through read_value, which
 * opens a RepeatedKeysScope so records on this thread can see the keys the parser found twice, and
 * turns a ValueError into a CommandError naming the key and the command. The first failing read
 * throws, so later keys are never checked.
 */
#include "args.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace kilomark {

namespace {

// Renders the text as a JSON string literal, quotes and escapes included, so abc appears in a
// message as "abc".
std::string quoted(const std::string& s) { return json(s).dump(); }

std::string float_text(double d) {
    std::ostringstream out;
    // Seventeen significant digits print any double back as the same value, so a message shows
    // exactly the number that was parsed.
    out.precision(17);
    out << d;
    std::string s = out.str();
    // A finite number with neither point nor exponent gains ".0" so it still reads as floating
    // point: 3.0 prints as 3 and becomes 3.0, while 1e+20 already holds an e and stays; infinity
    // and NaN are left as the stream wrote them.
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Every type refusal reads "invalid type: <value described>, expected <what>", e.g. invalid type:
// floating point `3.5`, expected i64.
[[noreturn]] void type_error(const json& v, const char* expected) {
    throw ValueError{"invalid type: " + ValueReader::describe(v) + ", expected " + expected};
}

}  // namespace

std::string ValueReader::describe(const json& v) {
    const std::string kind = kind_of(v);
    // Scalars carry their value after the kind, e.g. boolean `true`, integer `-4`, string "x";
    // null, arrays, byte runs and objects are named by kind alone.
    switch (v.type()) {
        case json::value_t::boolean: return kind + (v.get<bool>() ? " `true`" : " `false`");
        case json::value_t::number_integer: return kind + " `" + std::to_string(v.get<std::int64_t>()) + "`";
        case json::value_t::number_unsigned: return kind + " `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case json::value_t::number_float: return kind + " `" + float_text(v.get<double>()) + "`";
        case json::value_t::string: return kind + " " + quoted(v.get<std::string>());
        default: return kind;
    }
}

std::string ValueReader::kind_of(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "boolean";
        // Signed and unsigned storage share one name, so a message does not depend on how the
        // parser stored the number.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "integer";
        case json::value_t::number_float: return "floating point";
        case json::value_t::string: return "string";
        // A byte run is named a sequence like an array, since the parser may hold an array of
        // small integers that way.
        case json::value_t::array:
        case json::value_t::binary: return "sequence";
        case json::value_t::object: return "map";
        default: return "value";
    }
}

std::int64_t ValueReader::integer(const json& v) {
    // is_number_integer is also true for unsigned numbers, hence the second test; those take the
    // branch below.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // An unsigned value fits only up to 9223372036854775807; 9223372036854775808 is refused as
        // an invalid value, not an invalid type.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
        throw ValueError{"invalid value: integer `" + std::to_string(u) + "`, expected i64"};
    }
    // Anything else, a float such as 2.0 included, is a type refusal; no conversion is tried.
    type_error(v, "i64");
}

std::string ValueReader::text(const json& v) {
    // Strict: a number sent for a text, or a text for a boolean, is refused rather than converted.
    if (!v.is_string()) type_error(v, "a string");
    return v.get<std::string>();
}

bool ValueReader::boolean(const json& v) {
    if (!v.is_boolean()) type_error(v, "a boolean");
    return v.get<bool>();
}

std::vector<std::uint8_t> ValueReader::bytes(const json& v) {
    // A byte run from the parser needs no per-element check, since every byte already lies in 0 to
    // 255.
    if (v.is_binary()) return v.get_binary();
    if (!v.is_array()) type_error(v, "a sequence");
    std::vector<std::uint8_t> out;
    out.reserve(v.size());
    for (const json& element : v) {
        if (element.is_number_integer()) {
            // Each element must be an integer from 0 to 255: 256 or -1 gives invalid value:
            // integer `256`, expected u8, and a float or text element is an invalid type.
            const bool fits = element.is_number_unsigned() ? element.get<std::uint64_t>() <= 255
                                                           : element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 255;
            if (!fits) throw ValueError{"invalid value: " + describe(element) + ", expected u8"};
            // The range is known by now, so reading the element as i64 is exact whichever way it
            // is stored.
            out.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
        } else {
            type_error(element, "u8");
        }
    }
    return out;
}

std::vector<std::int64_t> ValueReader::integers(const json& v) {
    // Each byte of a byte run becomes one integer from 0 to 255.
    if (v.is_binary()) return std::vector<std::int64_t>(v.get_binary().begin(), v.get_binary().end());
    if (!v.is_array()) type_error(v, "a sequence");
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    // Each element goes through integer(), so the first bad one ends the read with its own reason
    // and no position.
    for (const json& element : v) out.push_back(integer(element));
    return out;
}

// ---- records ----

namespace {

// Set by RepeatedKeysScope for the length of one read; thread-local, so reads on other threads
// keep their own, and null while no scope is open.
thread_local const ParsedArguments* arguments_being_read = nullptr;

[[noreturn]] void not_a_record(const json& value, std::string_view record) {
    throw ValueError{"invalid type: " + ValueReader::describe(value) + ", expected struct " + std::string(record)};
}

const std::vector<std::string>* repeated_keys_of(const json& object) {
    return arguments_being_read ? arguments_being_read->repeated_keys(object) : nullptr;
}

}  // namespace

// Saves the scope already open, so an inner scope ends by restoring the outer one rather than
// clearing it.
RepeatedKeysScope::RepeatedKeysScope(const ParsedArguments& parsed) : previous_(arguments_being_read) {
    arguments_being_read = &parsed;
}

RepeatedKeysScope::~RepeatedKeysScope() { arguments_being_read = previous_; }

RecordReader::RecordReader(const json& value, std::string_view record) : record_(&value) {
    if (!value.is_object()) not_a_record(value, record);
    // Fetched once here; find consults the list only when a key is read, so a repeated key that
    // nobody reads is never refused.
    repeated_ = repeated_keys_of(value);
}

RecordReader::RecordReader(const json& value, std::string_view record, std::span<const char* const> keys,
                           ArrayLength length)
    : record_(&value) {
    // An object is still accepted where the array form is allowed, and read by name as the first
    // constructor reads it.
    if (value.is_object()) {
        repeated_ = repeated_keys_of(value);
        return;
    }
    if (!value.is_array() && !value.is_binary()) not_a_record(value, record);
    const std::size_t size = value.is_binary() ? value.get_binary().size() : value.size();
    // With keys a, b, c and the array [1, 2]: every_key refuses it as invalid length 2, expected
    // struct X with 3 elements, while leading_keys takes it with c absent; a longer array is
    // refused by both.
    const bool fits = length == ArrayLength::every_key ? size == keys.size() : size <= keys.size();
    if (!fits) {
        throw ValueError{"invalid length " + std::to_string(size) + ", expected struct " + std::string(record) +
                         " with " + std::to_string(keys.size()) + " elements"};
    }
    // keys_ stays empty for an object, which is how has and find tell the two forms apart.
    keys_ = keys;
    if (value.is_binary()) {  // only a record of as many keys as a byte run is long could get here
        short_bytes_ = json::array();
        for (const std::uint8_t b : value.get_binary()) short_bytes_.push_back(b);
        // record_ now points into this reader's own member, so a copy would point at the
        // original's; copying is deleted.
        record_ = &short_bytes_;
    }
}

bool RecordReader::has(const char* key) const {
    // In the array form a key is present when its position lies inside the array: with keys a, b,
    // c and [1, 2], has("c") is false, and a key outside keys_ is never present.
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
    // A repeated key is refused only when read: {"id":1,"id":2} read for id gives duplicate field
    // `id`.
    if (repeated_ && std::find(repeated_->begin(), repeated_->end(), key) != repeated_->end()) {
        throw ValueError{std::string("duplicate field `") + key + "`"};
    }
    const auto it = record_->find(key);
    return it == record_->end() ? nullptr : &*it;
}

void RecordReader::missing(const char* key) const { throw ValueError{std::string("missing field `") + key + "`"}; }

// Absence fails with missing field `k`; a present null is returned and left for the typed read to
// refuse.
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
    // Absent and null both give no value here; a present value of another kind is still refused.
    if (!v || v->is_null()) return std::nullopt;
    return ValueReader::integer(*v);
}

std::optional<std::string> RecordReader::optional_text(const char* key) const {
    const json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return ValueReader::text(*v);
}

std::int64_t RecordReader::integer_or(const char* key, std::int64_t fallback) const {
    // A key that is present but repeated passes has and is then refused by the read itself.
    return has(key) ? integer(key) : fallback;
}

std::string RecordReader::text_or(const char* key, std::string fallback) const {
    return has(key) ? text(key) : std::move(fallback);
}

bool RecordReader::boolean_or(const char* key, bool fallback) const { return has(key) ? boolean(key) : fallback; }

// ---- command arguments ----

void Args::fail(const char* key, const std::string& reason) const {
    // Every argument refusal ends here, e.g. key count of command save sent as text gives: invalid
    // args `count` for command `save`: invalid type: string "3", expected i64.
    throw CommandError("invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason);
}

// The payload as an object of arguments; a payload refused as a whole fails every key, naming the
// key the fault lies under when there is one.
const json& Args::payload(const char* key) const {
    // A fault found while parsing is reported on each read, under its own key when it has one,
    // else under the key being read, and before the payload's own check.
    if (const auto& fault = parsed_.fault()) fail(fault->key.empty() ? key : fault->key.c_str(), fault->reason);
    const json& payload = parsed_.value();
    // A payload that is an array gives invalid type: sequence, expected a map, under whichever key
    // is read first.
    if (!payload.is_object()) fail(key, "invalid type: " + ValueReader::describe(payload) + ", expected a map");
    return payload;
}

const json* Args::optional(const char* key) const {
    const json& payload = this->payload(key);
    const auto it = payload.find(key);
    // A key sent as null counts as absent for every optional read.
    if (it == payload.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& Args::required(const char* key) const {
    const json& payload = this->payload(key);
    const auto it = payload.find(key);
    // Only absence is refused here; a null value is returned and then refused by the typed read as
    // invalid type: null.
    if (it == payload.end()) fail(key, "command " + std::string(command_) + " missing required key " + key);
    return *it;
}

// Each typed read finds the key, then converts in read_value, which opens the repeated-keys scope
// and turns a ValueError into this command's CommandError.
std::int64_t Args::integer(const char* key) const { return read_value(key, required(key), ValueReader::integer); }
std::string Args::text(const char* key) const { return read_value(key, required(key), ValueReader::text); }
bool Args::boolean(const char* key) const { return read_value(key, required(key), ValueReader::boolean); }
std::optional<bool> Args::optional_boolean(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::boolean);
}
std::vector<std::uint8_t> Args::bytes(const char* key) const { return read_value(key, required(key), ValueReader::bytes); }
std::span<const std::uint8_t> Args::bytes_view(const char* key, std::vector<std::uint8_t>& storage) const {
    const json& v = required(key);
    // Held as bytes, the view points into the parsed arguments with no copy and no element check;
    // otherwise each element is checked and the vector stored in storage backs the view.
    if (v.is_binary()) return v.get_binary();
    storage = read_value(key, v, ValueReader::bytes);
    return storage;
}
std::vector<std::int64_t> Args::integers(const char* key) const {
    return read_value(key, required(key), ValueReader::integers);
}

std::optional<std::int64_t> Args::optional_integer(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::integer);
}

std::optional<std::string> Args::optional_text(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::text);
}

namespace {

std::string secret_as_text(const json& v) {
    // kind_of, not describe, so the value never reaches the message: a number 1234 sent as a
    // passcode gives invalid type: integer, expected a string.
    if (!v.is_string()) throw ValueError{"invalid type: " + ValueReader::kind_of(v) + ", expected a string"};
    return v.get<std::string>();
}

}  // namespace

std::string Args::secret_text(const char* key) const { return read_value(key, required(key), secret_as_text); }

std::optional<std::string> Args::optional_secret_text(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, secret_as_text);
}

}  // namespace kilomark
