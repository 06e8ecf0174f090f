#include "updater.h"

#include <cstdlib>

#include "http_fetch.h"
#include "minisign.h"
#include "program_file.h"
#include "replace_file.h"
#include "version.h"

#ifndef KILOMARK_UPDATE_ENDPOINT
#define KILOMARK_UPDATE_ENDPOINT ""
#endif
#ifndef KILOMARK_UPDATE_PUBKEY
#define KILOMARK_UPDATE_PUBKEY ""
#endif

namespace kilomark::updater {

namespace {

constexpr std::uint64_t kMaxDescription = 1024 * 1024;
constexpr std::uint64_t kMaxPackage = 1024ull * 1024 * 1024;

std::string environment_or(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

}  // namespace

UpdaterSettings build_updater_settings(std::string current_version) {
    UpdaterSettings settings;
    settings.endpoint = environment_or("KILOMARK_TEST_UPDATE_ENDPOINT", KILOMARK_UPDATE_ENDPOINT);
    settings.public_key = environment_or("KILOMARK_TEST_UPDATE_PUBKEY", KILOMARK_UPDATE_PUBKEY);
    settings.current_version = std::move(current_version);
    settings.platform = std::string(platform_key());
    settings.program_file = program_file();
    return settings;
}

std::optional<Release> check_for_update(const UpdaterSettings& settings) {
    if (settings.endpoint.empty()) throw UpdateError("this build has no update endpoint");
    const auto current = parse_version(settings.current_version);
    if (!current) throw UpdateError("the program's own version is no version: " + settings.current_version);
    const auto body = http_get(settings.endpoint, settings.timeout_seconds, kMaxDescription);
    Release release = parse_release_description(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()),
                                                 settings.platform);
    if (compare_versions(*parse_version(release.version), *current) <= 0) return std::nullopt;
    return release;
}

void download_and_install(const UpdaterSettings& settings, const Release& release,
                          const std::function<void(const DownloadEvent&)>& on_event) {
    // The key is read first, so a build without one downloads nothing.
    parse_public_key(settings.public_key);
    const FetchProgress progress{
        [&](std::optional<std::uint64_t> length) { on_event({DownloadEvent::Kind::Started, length, 0}); },
        [&](std::size_t chunk) { on_event({DownloadEvent::Kind::Progress, std::nullopt, chunk}); },
    };
    const auto package = http_get(release.url, settings.timeout_seconds, kMaxPackage, progress);
    on_event({DownloadEvent::Kind::Finished, std::nullopt, 0});
    verify_package(settings.public_key, release.signature, package);
    replace_file(settings.program_file, package);
}

}  // namespace kilomark::updater
