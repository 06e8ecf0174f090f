#pragma once
// The options a terminal asks about, answered before GTK starts: `--help` and `--version` print and end,
// with no window and no display needed.
#include <optional>

namespace kilomark::shell {

// The exit status when the command line asked only for an answer (printed to standard output), else
// nothing: the program then starts as usual.
std::optional<int> answer_without_window(int argc, char** argv);

}  // namespace kilomark::shell
