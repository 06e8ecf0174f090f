#pragma once
// The program's updater: asks the update endpoint for the release description, offers a newer version,
// downloads its package, checks the package's minisign signature against the trusted public key and
// puts it in place of the program file. Blocking; run it on a worker thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "release_description.h"

namespace kilomark::updater {

struct UpdaterSettings {
    std::string endpoint;          // the release description's address
    std::string public_key;        // a minisign public key (see parse_public_key)
    std::string current_version;   // the running program's version
    std::string platform;          // the key under "platforms"
    std::string program_file;      // the file an update replaces
    unsigned timeout_seconds = 30;
};

// The build's settings: the endpoint and key given when the program was built, or the test-only
// KILOMARK_TEST_UPDATE_ENDPOINT and KILOMARK_TEST_UPDATE_PUBKEY from the environment.
UpdaterSettings build_updater_settings(std::string current_version);

// What the download reports, in order: Started once, Progress per chunk, Finished when all is read.
struct DownloadEvent {
    enum class Kind { Started, Progress, Finished } kind;
    std::optional<std::uint64_t> content_length;  // Started: the announced length, if any
    std::size_t chunk_length = 0;                 // Progress: the bytes of this chunk
};

// The newer release the endpoint describes, or nothing when it is not newer. Throws UpdateError.
std::optional<Release> check_for_update(const UpdaterSettings& settings);

// Downloads the release's package, verifies it and installs it over the program file. Throws
// UpdateError and installs nothing when any step fails.
void download_and_install(const UpdaterSettings& settings, const Release& release,
                          const std::function<void(const DownloadEvent&)>& on_event);

}  // namespace kilomark::updater
