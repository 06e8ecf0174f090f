#pragma once
// The value kinds of the command interface, read from one JSON value. Failures throw ValueError with the
// reason alone; the record and the argument it stood in add the context.
#include <cstdint>
#include <string>
#include <vector>

#include "base/json_args.h"

namespace kilomark {

struct ValueError {
    std::string reason;
};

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

}  // namespace kilomark
