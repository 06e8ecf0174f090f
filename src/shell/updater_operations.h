#pragma once
// The updater behind the shell's operations "shell:updater_check" and "shell:updater_download_and_install"
// (src/commands/shell/shell_commands.h). Each call blocks its caller, a thread of its own, for as long as
// the updater's own limits allow: the check gives up after 30 s whatever the page sends. The download's
// progress reaches the pages as the event "kilomark-updater:progress" before the install answers:
// {event: "Started", data: {contentLength}}, {event: "Progress", data: {chunkLength}}, {event: "Finished"}.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/json_args.h"

namespace kilomark::shell {

inline constexpr const char* kUpdaterProgressEvent = "kilomark-updater:progress";

class UpdaterOperations {
public:
    // `emit` sends an event with its JSON payload to the pages; called from any thread.
    UpdaterOperations(std::string current_version, std::function<void(std::string, std::string)> emit);
    ~UpdaterOperations();

    // null, or {version, currentVersion, body, date}. Throws with the updater's text.
    json check();
    // Installs the release the last check offered, when `version` (if given) is that one: null when the
    // new program is in place, {package} when a packaged program kept the verified Debian package there.
    // Throws with the updater's text.
    json download_and_install(const std::optional<std::string>& version);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kilomark::shell
