#pragma once
// Whether OpenGL would draw with the processor here (no graphics device the web view can render on: a
// virtual X server, a remote session, a machine without a usable graphics driver, or Mesa told to draw
// in software). The web view's accelerated compositing then costs more than it saves: every composited
// frame is drawn by the same cores that run the page, and a picker's keystroke or a dialog waited
// several times longer for its frames than with the web view painting without it.
#include <filesystem>

namespace kilomark::shell {

// True when `device_folder` (normally /dev/dri) holds no render node ("renderD" followed by a number),
// or when `always_software` (the value of LIBGL_ALWAYS_SOFTWARE, null when unset) asks Mesa for
// software drawing. Asking OpenGL itself would be exact but costs a few hundred milliseconds of start-up.
bool gl_draws_in_software(const std::filesystem::path& device_folder, const char* always_software);

// The same for this machine.
bool gl_draws_in_software();

}  // namespace kilomark::shell
