#include "updater_operations.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "test_settings.h"
#include "updater/updater.h"

namespace kilomark::shell {

namespace {

constexpr unsigned kLongestTimeoutSeconds = 300;

unsigned timeout_seconds(const json& args, unsigned fallback) {
    const auto found = args.find("timeout");
    if (found == args.end() || !found->is_number()) return fallback;
    const double ms = found->get<double>();
    if (!(ms >= 1000)) return 1;
    return ms / 1000 > kLongestTimeoutSeconds ? kLongestTimeoutSeconds : static_cast<unsigned>(ms / 1000);
}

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

void UpdaterOperations::check(const json& args, std::shared_ptr<ReplyChannel> reply) {
    auto settings = updater::build_updater_settings(state_->current_version, test_settings_allowed());
    settings.timeout_seconds = timeout_seconds(args, settings.timeout_seconds);
    std::thread([state = state_, settings = std::move(settings), reply = std::move(reply)] {
        try {
            auto release = updater::check_for_update(settings);
            {
                const std::lock_guard lock(state->mutex);
                state->found = release;
            }
            if (!release) {
                reply->resolve(Reply::null());
                return;
            }
            reply->resolve(Reply::of(json{{"version", release->version},
                                          {"currentVersion", settings.current_version},
                                          {"body", release->notes},
                                          {"date", release->pub_date.empty() ? json(nullptr) : json(release->pub_date)}}));
        } catch (const std::exception& e) {
            reply->reject(e.what());
        }
    }).detach();
}

void UpdaterOperations::download_and_install(const json& args, std::shared_ptr<ReplyChannel> reply) {
    std::optional<updater::Release> release;
    {
        const std::lock_guard lock(state_->mutex);
        release = state_->found;
    }
    const auto version = args.find("version");
    if (!release || (version != args.end() && (!version->is_string() || *version != release->version))) {
        reply->reject("no update has been found to install; check for updates first");
        return;
    }
    if (state_->installing.exchange(true)) {
        reply->reject("an update is being installed already");
        return;
    }
    std::thread([state = state_, settings = updater::build_updater_settings(state_->current_version, test_settings_allowed()),
                 release = std::move(*release), reply = std::move(reply)] {
        try {
            updater::download_and_install(settings, release, [&state](const updater::DownloadEvent& event) {
                state->emit(kUpdaterProgressEvent, progress_payload(event).dump());
            });
            reply->resolve(Reply::null());
        } catch (const std::exception& e) {
            state->installing = false;
            reply->reject(e.what());
        }
    }).detach();
}

}  // namespace kilomark::shell
