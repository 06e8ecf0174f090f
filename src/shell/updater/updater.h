#pragma once
// The program's updater: asks the update endpoint for the release description, offers a newer release
// (never a pre-release), downloads its package, checks the package's minisign signature against the
// trusted public key and that the signature's trusted comment names the offered version, and puts it in
// place of the program file. Blocking; run it on a worker thread.
#include <chrono>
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
    // The package manager installed the program (see installed_by_package): an update downloads and
    // verifies the release's Debian package, keeps it in `package_folder` and tells the owner how to
    // install it, since the program cannot replace its own file.
    bool packaged = false;
    std::string package_folder;    // the user's download folder
    unsigned timeout_seconds = 30;  // the whole check, and each read of the download
    // The whole download. Generous, since a shop's line may be slow: a 60 MB program file over 256 kbit/s
    // takes about half an hour; a server that keeps the download open for longer is given up on.
    std::chrono::seconds download_limit{3600};
};

// An endpoint and key that take the place of the build's own (each when not null or empty): a test run's.
struct UpdateSource {
    const char* endpoint = nullptr;
    const char* public_key = nullptr;
};

// The build's settings: the endpoint and key given when the program was built, or those of `test_source`.
UpdaterSettings build_updater_settings(std::string current_version, const UpdateSource& test_source = {});

// The trusted comment a release package's signature carries: "kilomark <version>".
std::string signed_release_comment(const std::string& version);

// What the download reports, in order: Started once, Progress per chunk, Finished when all is read.
struct DownloadEvent {
    enum class Kind { Started, Progress, Finished } kind;
    std::optional<std::uint64_t> content_length;  // Started: the announced length, if any
    std::size_t chunk_length = 0;                 // Progress: the bytes of this chunk
};

// The newer release the endpoint describes, or nothing when it is not newer or is a pre-release. Throws
// UpdateError.
std::optional<Release> check_for_update(const UpdaterSettings& settings);

// Downloads the release's package, verifies it and installs it over the program file (nothing is
// answered: starting the program again runs the new one). Throws UpdateError and installs nothing when any
// step fails, when the release is not newer than the running version, or when the signature's trusted
// comment names another version than the release's. For a packaged program the verified Debian package is
// kept in the download folder instead, ready for the owner to install, and its path is answered; a
// release without one throws with a Persian text that says what the owner must do.
std::optional<std::string> download_and_install(const UpdaterSettings& settings, const Release& release,
                                                const std::function<void(const DownloadEvent&)>& on_event);

}  // namespace kilomark::updater
