#pragma once
// The program's own file and how it starts again. The path is read once, before an update can replace
// the file: afterwards /proc/self/exe names the replaced (deleted) file, not the new one.
#include <string>

namespace kilomark::updater {

// The absolute path of the running program's file, fixed at the first call.
const std::string& program_file();

// Whether the package manager keeps the program file: it lies in the system's own folders (/usr), or its
// folder is not the user's to write. Such a program does not replace its own file.
bool installed_by_package(const std::string& program_file);

// Replaces the process by a fresh start of the program file with `argv`. Returns only on failure.
void exec_program_file(char** argv);

}  // namespace kilomark::updater
