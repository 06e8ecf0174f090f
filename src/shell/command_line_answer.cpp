/*
 * Looks through the arguments for --version, --help or -h and prints its answer to standard
 * output. The first of these found decides, and any other argument is passed over.
 */
#include "command_line_answer.h"

#include <cstdio>
#include <cstring>

#include "package_info.h"

namespace kilomark::shell {

std::optional<int> answer_without_window(int argc, char** argv) {
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kilomark %s\n", kProgramVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Usage: kilomark [--help | --version]\n"
                "Opens the workshop's books in a window (the shop is kept in\n"
                "$XDG_DATA_HOME/com.kilomark.app, by default ~/.local/share/com.kilomark.app).\n"
                "A second start brings the running program's window forward.\n"
                "\n"
                "  --help     show this help and end\n"
                "  --version  show the program's version and end\n");
            return 0;
        }
    }
    // Unknown arguments alone also land here, so the program starts as usual.
    return std::nullopt;
}

}  // namespace kilomark::shell
