#pragma once
// The updater's shell operations for the main window's page. Each runs on a thread of its own and
// answers through its reply channel; the download's progress reaches the page as the event
// "kilomark-updater:progress" before the operation answers.
//
//   "shell:updater_check"                {timeout?: ms}  -> null, or {version, currentVersion, body, date}
//   "shell:updater_download_and_install" {version}       -> null once the new program file is in place;
//        progress payloads {event: "Started", data: {contentLength}}, {event: "Progress",
//        data: {chunkLength}}, {event: "Finished"}
// The page then calls "shell:restart", which starts the new program file.
#include <functional>
#include <memory>
#include <string>

#include "json_args.h"
#include "reply.h"

namespace kilomark::shell {

inline constexpr const char* kUpdaterProgressEvent = "kilomark-updater:progress";

class UpdaterOperations {
public:
    // `emit` sends an event with its JSON payload to the pages; called from any thread.
    UpdaterOperations(std::string current_version, std::function<void(std::string, std::string)> emit);
    ~UpdaterOperations();

    void check(const json& args, std::shared_ptr<ReplyChannel> reply);
    void download_and_install(const json& args, std::shared_ptr<ReplyChannel> reply);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kilomark::shell
