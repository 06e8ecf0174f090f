/*
 * Wraps the updater for the shell's two operations. check runs the update check and remembers its
 * answer under the mutex. download_and_install accepts only that remembered release and passes
 * each DownloadEvent to the pages as JSON through emit. The atomic installing flag lets only one
 * install run at a time.
 */
#include "updater_operations.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "app/test_settings.h"
#include "updater/updater.h"

namespace kilomark::shell {

namespace {

// Started carries contentLength as null when no length was announced; Finished has no data.
json progress_payload(const updater::DownloadEvent& event) {
    using Kind = updater::DownloadEvent::Kind;
    switch (event.kind) {
        case Kind::Started:
            return {{"event", "Started"},
                    {"data", {{"contentLength", event.content_length ? json(*event.content_length) : json(nullptr)}}}};
        case Kind::Progress:
            return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
        case Kind::Finished:
            break;
    }
    return {{"event", "Finished"}};
}

// The updater's settings, with the test run's endpoint and key when the program runs for the tests.
updater::UpdaterSettings updater_settings(const std::string& current_version) {
    return updater::build_updater_settings(
        current_version, {test_setting("KILOMARK_TEST_UPDATE_ENDPOINT"), test_setting("KILOMARK_TEST_UPDATE_PUBKEY")});
}

}  // namespace

struct UpdaterOperations::State {
    std::string current_version;
    std::function<void(std::string, std::string)> emit;
    std::mutex mutex;
    std::optional<updater::Release> found;  // the release the last check offered
    std::atomic<bool> installing = false;
};

UpdaterOperations::UpdaterOperations(std::string current_version, std::function<void(std::string, std::string)> emit)
    : state_(std::make_shared<State>()) {
    state_->current_version = std::move(current_version);
    state_->emit = std::move(emit);
}

UpdaterOperations::~UpdaterOperations() = default;

json UpdaterOperations::check() {
    // The check's time limit is the updater's own: a page cannot make the program wait longer.
    const auto settings = updater_settings(state_->current_version);
    auto release = updater::check_for_update(settings);
    {
        const std::lock_guard lock(state_->mutex);
        // An empty answer is remembered too, so after a check that found nothing an install throws
        // until a later check offers a release.
        state_->found = release;
    }
    if (!release) return nullptr;
    return json{{"version", release->version},
                {"currentVersion", settings.current_version},
                {"body", release->notes},
                {"date", release->pub_date.empty() ? json(nullptr) : json(release->pub_date)}};
}

json UpdaterOperations::download_and_install(const std::optional<std::string>& version) {
    std::optional<updater::Release> release;
    {
        const std::lock_guard lock(state_->mutex);
        release = state_->found;
    }
    // A version the page names must match the remembered one: a check that offered another release
    // in between makes this install throw.
    if (!release || (version && *version != release->version)) {
        throw std::runtime_error("no update has been found to install; check for updates first");
    }
    // exchange sets the flag and answers its old value in one step, so of two concurrent calls
    // only the first goes on. The second throws without clearing the first's flag.
    if (state_->installing.exchange(true)) throw std::runtime_error("an update is being installed already");
    std::optional<std::string> kept_package;
    try {
        kept_package = updater::download_and_install(updater_settings(state_->current_version), *release,
                                                     [this](const updater::DownloadEvent& event) {
                                                         state_->emit(kUpdaterProgressEvent, progress_payload(event).dump());
                                                     });
    } catch (...) {
        // Cleared before rethrowing so that a failed download or verification can be tried again.
        state_->installing = false;
        throw;
    }
    // Null means the program file was replaced; the flag stays set, so any later install in this
    // run throws.
    if (!kept_package) return nullptr;
    // Nothing replaced the running program: another install may follow (the owner may lose the file).
    state_->installing = false;
    return json{{"package", *kept_package}};
}

}  // namespace kilomark::shell
