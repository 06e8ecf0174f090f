/*
 * Reads the system clock as whole seconds or milliseconds since the Unix epoch, truncated toward
 * zero, with any time before 1970 clamped to 0.
 */
#include "base/clock.h"

#include <chrono>

namespace kilomark {

namespace {
template <typename Unit>
std::int64_t since_epoch() {
    const auto count = std::chrono::duration_cast<Unit>(std::chrono::system_clock::now().time_since_epoch()).count();
    return count < 0 ? 0 : static_cast<std::int64_t>(count);
}
}  // namespace

std::int64_t now_unix_seconds() { return since_epoch<std::chrono::seconds>(); }
std::int64_t now_unix_millis() { return since_epoch<std::chrono::milliseconds>(); }

}  // namespace kilomark
