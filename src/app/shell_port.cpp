/*
 * Gives ShellPort's window-only operations a default body that throws std::runtime_error, so a
 * shell without windows need implement only the pure virtual members.
 */
#include "app/shell_port.h"

#include <stdexcept>

namespace kilomark {

namespace {

[[noreturn]] void no_windows() { throw std::runtime_error("this shell has no windows"); }

}  // namespace

std::string ShellPort::program_version() const { no_windows(); }
std::vector<std::string> ShellPort::ask_open_paths(const OpenDialogRequest&) { no_windows(); }
void ShellPort::print_main_page() { no_windows(); }
void ShellPort::restart() { no_windows(); }
json ShellPort::check_for_update() { no_windows(); }
json ShellPort::install_update(const std::optional<std::string>&) { no_windows(); }

}  // namespace kilomark
