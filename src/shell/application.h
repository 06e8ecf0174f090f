#pragma once

namespace kilomark::shell {

// The process entry: builds the context, runs the desktop shell, and ends the process when the last
// window has closed (or starts it again when a page asked for a restart). Never returns.
[[noreturn]] void run_application(int argc, char** argv);

}  // namespace kilomark::shell
