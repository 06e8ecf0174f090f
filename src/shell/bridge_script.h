#pragma once
#include <string>

namespace kilomark::shell {

// The script placed in every page of the program's own origin before the page's own scripts run. It
// defines window.__kilomarkShell: invoke(name, args), emit(event, payload), listen(event, handler).
std::string bridge_script();

// The script that hands an event from the core to a page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

// Names of the shell's own operations, called through invoke.
inline constexpr const char* kShellPrefix = "shell:";

}  // namespace kilomark::shell
