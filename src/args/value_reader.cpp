/*
 * Turns single JSON values into the interface's integers, texts, booleans, byte lists and integer
 * lists. A failure throws ValueError whose reason names the sent value's kind and, for scalars,
 * the value itself, through describe() and kind_of(). Byte runs the parser held as binary are
 * accepted wherever an array of small integers would be.
 */
#include "args/value_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace kilomark {

namespace {

std::string quoted(const std::string& s) { return json(s).dump(); }

// Prints a double with 17 significant digits and appends .0 when the result looks like an integer,
// so 3.0 reads floating point `3.0` rather than `3`; 1e20 prints with an exponent and is left
// alone, as are NaN and infinities.
std::string float_text(double d) {
    std::ostringstream out;
    out.precision(17);
    out << d;
    std::string s = out.str();
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

[[noreturn]] void type_error(const json& v, const char* expected) {
    throw ValueError{"invalid type: " + ValueReader::describe(v) + ", expected " + expected};
}

}  // namespace

std::string ValueReader::describe(const json& v) {
    const std::string kind = kind_of(v);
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
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "integer";
        case json::value_t::number_float: return "floating point";
        case json::value_t::string: return "string";
        case json::value_t::array:
        // A binary byte run is reported as a sequence, like the array it was sent as.
        case json::value_t::binary: return "sequence";
        case json::value_t::object: return "map";
        default: return "value";
    }
}

std::int64_t ValueReader::integer(const json& v) {
    // The library also counts unsigned numbers as integers, so they are excluded here and
    // range-checked below: 2^63 and above fail with an invalid-value reason, while a float such as
    // 3.0 is a type error.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
        throw ValueError{"invalid value: integer `" + std::to_string(u) + "`, expected i64"};
    }
    type_error(v, "i64");
}

std::string ValueReader::text(const json& v) {
    if (!v.is_string()) type_error(v, "a string");
    return v.get<std::string>();
}

bool ValueReader::boolean(const json& v) {
    if (!v.is_boolean()) type_error(v, "a boolean");
    return v.get<bool>();
}

std::vector<std::uint8_t> ValueReader::bytes(const json& v) {
    if (v.is_binary()) return v.get_binary();
    if (!v.is_array()) type_error(v, "a sequence");
    std::vector<std::uint8_t> out;
    out.reserve(v.size());
    for (const json& element : v) {
        // Each element must be an integer from 0 to 255: -1 gives invalid value: integer `-1`,
        // expected u8, and a string element gives a type error.
        if (element.is_number_integer()) {
            const bool fits = element.is_number_unsigned() ? element.get<std::uint64_t>() <= 255
                                                           : element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 255;
            if (!fits) throw ValueError{"invalid value: " + describe(element) + ", expected u8"};
            out.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
        } else {
            type_error(element, "u8");
        }
    }
    return out;
}

std::vector<std::int64_t> ValueReader::integers(const json& v) {
    // Each byte of a binary run widens to one integer, so [1,2,3] gives the same result in either
    // form.
    if (v.is_binary()) return std::vector<std::int64_t>(v.get_binary().begin(), v.get_binary().end());
    if (!v.is_array()) type_error(v, "a sequence");
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    for (const json& element : v) out.push_back(integer(element));
    return out;
}

}  // namespace kilomark
