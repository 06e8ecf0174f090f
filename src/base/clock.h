#pragma once
#include <cstdint>
#include <functional>

namespace kilomark {

// The system clock as whole Unix seconds, the fraction dropped; 0 before 1970.
std::int64_t now_unix_seconds();
// The same clock in whole milliseconds (picture versions count these).
std::int64_t now_unix_millis();

// A clock that tests and the sample-shop builder can fix.
using Clock = std::function<std::int64_t()>;

}  // namespace kilomark
