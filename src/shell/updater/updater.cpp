#include "updater.h"

#include <sys/stat.h>

#include <glib.h>

#include <filesystem>
#include <system_error>

#include "built_in_source.h"
#include "files/replace_file.h"
#include "http_fetch.h"
#include "minisign.h"
#include "program_file.h"
#include "version.h"
#include "web_address.h"


namespace kilomark::updater {

namespace {

constexpr std::uint64_t kMaxDescription = 1024 * 1024;
constexpr std::uint64_t kMaxPackage = 1024ull * 1024 * 1024;

std::string given_or(const char* value, const char* fallback) { return value && *value ? value : fallback; }

// A release worth offering: a release, not a pre-release, newer than the running version.
bool newer_release(const Version& offered, const Version& current) {
    return offered.prerelease.empty() && compare_versions(offered, current) > 0;
}

// The program's file replaced in one step: a run of the old program or of the new, never half of one. It
// stays executable for whoever could run it.
void install_program(const std::string& program_file, std::span<const std::uint8_t> package) {
    try {
        replace_file(program_file, package, Replacement{.noted = nullptr, .added_mode = S_IXUSR});
    } catch (const std::system_error& e) {
        throw UpdateError("the update could not be written over " + program_file + ": " + e.code().message());
    }
}

constexpr const char* kPackagedProgram = "این برنامه با بسته نرمافزاری نصب شده است و خودش را بهروز نمیکند.";
constexpr const char* kSignatureRefused =
    "امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید";
constexpr const char* kNoEndpoint = "این ساخت برنامه نشانی بهروزرسانی ندارد";
constexpr const char* kNoPublicKey = "این ساخت برنامه کلید بهروزرسانی ندارد";

// A path or command inside a Persian sentence, kept left to right as a whole (between Unicode's
// left-to-right isolate and its pop), so its slashes and quotes stay where they belong.
std::string left_to_right(const std::string& text) { return "\u2066" + text + "\u2069"; }

// Downloads the release's program file, or its Debian package, and checks its signature against the
// trusted key: the signature is good for some release, and it must be for this one, or an older build
// signed in its day could be installed under a newer version's description.
std::vector<std::uint8_t> download_verified(const UpdaterSettings& settings, const Release& release, bool deb,
                                            const std::function<void(const DownloadEvent&)>& on_event) {
    const std::string& url = deb ? release.deb_url : release.url;
    if (deb) {
        if (url.empty()) {
            throw UpdateError(std::string(kPackagedProgram) + " بسته نسخه " + release.version +
                              " را از فروشنده برنامه بگیرید و نصب کنید؛ اطلاعات فروشگاه دست نمیخورد.");
        }
        require_secure_address(url);
    }
    const FetchProgress progress{
        [&](std::optional<std::uint64_t> length) { on_event({DownloadEvent::Kind::Started, length, 0}); },
        [&](std::size_t chunk) { on_event({DownloadEvent::Kind::Progress, std::nullopt, chunk}); },
    };
    auto package = http_get(url, FetchLimits{settings.timeout_seconds, settings.download_limit, kMaxPackage}, progress);
    on_event({DownloadEvent::Kind::Finished, std::nullopt, 0});
    std::string signed_comment;
    try {
        signed_comment = verify_package(settings.public_key, deb ? release.deb_signature : release.signature, package);
    } catch (const UpdateError& e) {
        // Trying again fetches the same package: the owner is told what failed and whom to ask.
        throw UpdateError(std::string(kSignatureRefused) + ": " + e.what());
    }
    if (signed_comment != signed_release_comment(release.version)) {
        throw UpdateError("امضای بسته برای نسخه " + release.version + " نیست (" + signed_comment +
                          ")؛ چیزی نصب نشد");
    }
    return package;
}

// A program the package manager installed cannot replace its own file: the verified package is kept in
// the owner's download folder, for the owner to install with the desktop's package installer (which asks
// for the administrator's password). Answers where it was kept.
std::string keep_package_for_owner(const UpdaterSettings& settings, const Release& release,
                                   std::span<const std::uint8_t> package) {
    // The name is made here, not taken from the address: a version holds only letters, digits, '.', '-'
    // and '+'.
    const std::filesystem::path file =
        std::filesystem::path(settings.package_folder) / ("kilomark-app_" + release.version + ".deb");
    try {
        std::filesystem::create_directories(settings.package_folder);
        replace_file(file, package);
    } catch (const std::exception&) {
        throw UpdateError("بسته نسخه " + release.version + " در پوشه " + left_to_right(settings.package_folder) +
                          " ذخیره نشد؛ جای خالی دیسک و اجازه نوشتن در آن پوشه را بررسی کنید.");
    }
    return file.string();
}

}  // namespace

UpdaterSettings build_updater_settings(std::string current_version, const UpdateSource& test_source) {
    UpdaterSettings settings;
    settings.endpoint = given_or(test_source.endpoint, kBuiltInUpdateEndpoint);
    settings.public_key = given_or(test_source.public_key, kBuiltInUpdatePublicKey);
    settings.current_version = std::move(current_version);
    settings.platform = std::string(platform_key());
    settings.program_file = program_file();
    settings.packaged = installed_by_package(settings.program_file);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    settings.package_folder = downloads ? downloads : g_get_home_dir();
    return settings;
}

std::string signed_release_comment(const std::string& version) { return "kilomark " + version; }

std::optional<Release> check_for_update(const UpdaterSettings& settings) {
    if (settings.endpoint.empty()) throw UpdateError(kNoEndpoint);
    if (settings.public_key.empty()) throw UpdateError(kNoPublicKey);
    const auto current = parse_version(settings.current_version);
    if (!current) throw UpdateError("نسخه خود برنامه خوانا نیست: " + settings.current_version);
    const FetchLimits limits{settings.timeout_seconds, std::chrono::seconds(settings.timeout_seconds), kMaxDescription};
    const auto body = http_get(settings.endpoint, limits);
    Release release = parse_release_description(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()),
                                                 settings.platform);
    if (!newer_release(*parse_version(release.version), *current)) return std::nullopt;
    require_secure_address(release.url);
    return release;
}

std::optional<std::string> download_and_install(const UpdaterSettings& settings, const Release& release,
                                                const std::function<void(const DownloadEvent&)>& on_event) {
    // The key is read first, so a build without one downloads nothing.
    if (settings.public_key.empty()) throw UpdateError(kNoPublicKey);
    parse_public_key(settings.public_key);
    const auto current = parse_version(settings.current_version);
    const auto offered = parse_version(release.version);
    if (!current || !offered || !newer_release(*offered, *current)) {
        throw UpdateError("نسخه " + release.version + " از نسخه نصبشده " + settings.current_version +
                          " جدیدتر نیست؛ چیزی نصب نشد");
    }
    if (settings.packaged) {
        return keep_package_for_owner(settings, release, download_verified(settings, release, true, on_event));
    }
    install_program(settings.program_file, download_verified(settings, release, false, on_event));
    return std::nullopt;
}

}  // namespace kilomark::updater
