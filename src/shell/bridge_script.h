#pragma once
#include <string>

namespace kilomark::shell {

// The page's side of the bridge (ui/src/lib/api/pageBridge/, built into the embedded bridge.js) with
// its settings: the run's key, the commands whose reply is raw bytes, and the event name below. Placed in
// every page of the program's own origin before the page's own scripts run, it defines
// window.__kilomarkShell.
std::string bridge_script(const std::string& run_key);

// The script that hands an event from the core to a page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

// Names of the shell's own operations, called through invoke.
inline constexpr const char* kShellPrefix = "shell:";

}  // namespace kilomark::shell
