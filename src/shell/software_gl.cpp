/*
 * Decides whether OpenGL would draw in software. A non-empty LIBGL_ALWAYS_SOFTWARE other than "0"
 * decides yes; otherwise the answer is no only when the device folder lists a render node.
 */
#include "software_gl.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace kilomark::shell {

bool gl_draws_in_software(const std::filesystem::path& device_folder, const char* always_software) {
    // For example, "1" or "true" forces software drawing, while "0" or an empty value leaves the
    // folder to decide.
    if (always_software != nullptr && *always_software != '\0' && std::string_view(always_software) != "0")
        return true;
    std::error_code error;
    // A missing or unreadable folder ends the loop and counts as software drawing.
    for (std::filesystem::directory_iterator entry(device_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // "renderD" alone (7 characters) does not count, but "renderD128" does.
        if (name.starts_with("renderD") && name.size() > 7) return false;
    }
    return true;
}

bool gl_draws_in_software() {
    return gl_draws_in_software("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE"));
}

}  // namespace kilomark::shell
