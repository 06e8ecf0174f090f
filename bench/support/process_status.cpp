/*
 * Reads one field of this process's kernel status text and converts its kB figure to bytes.
 */
#include "process_status.h"

#include <fstream>

namespace kilomark::bench {

long long process_status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // Matching "field:" at the start of the line means "VmRSS" cannot match a longer name. For
        // example, "VmRSS:   2048 kB" gives 2048 × 1024 = 2097152, because stoll skips the spaces
        // and stops at " kB".
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

}  // namespace kilomark::bench
