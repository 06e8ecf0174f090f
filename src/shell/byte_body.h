#pragma once
// A call whose one byte argument (an export file, a product picture) travels as the request's raw body
// instead of a JSON array of numbers, which the page would spend seconds writing for a large file.
// The body of such a POST to app://localhost/__invoke/<name> is:
//
//     "kilomark-bytes " <key> "\n" <the other arguments as one JSON object on one line> "\n" <the bytes>
//
// <key> is the argument's name (letters, digits, "_"); JSON text never holds a raw line break, so the
// second line ends at the first "\n" after it. The command then reads <key> exactly as if the page had
// sent the bytes as numbers, with the same checks. A body that starts any other way is plain JSON.
#include <optional>
#include <string>

#include "dispatcher.h"

namespace kilomark::shell {

struct ByteCall {
    std::string args_json;
    ByteArgument bytes;
};

inline constexpr const char* kByteBodyMalformed = "the request body is not a valid byte call";

// No value: the body is not in the byte form. A body that starts like one but breaks the form throws
// std::invalid_argument with kByteBodyMalformed.
std::optional<ByteCall> read_byte_call(std::string& body);

}  // namespace kilomark::shell
