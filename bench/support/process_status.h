#pragma once
#include <string>

namespace kilomark::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM", "RssAnon"); -1 when it is missing.
long long process_status_bytes(const std::string& field);

}  // namespace kilomark::bench
