// The updater's whole road against a local HTTP server: the description, the download with its
// progress, the signature check and the install over a copy of a program in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "update_test_support.h"
#include "updater/program_file.h"
#include "updater/updater.h"

namespace kilomark::updater {
namespace {

using namespace testing;

// The old and new programs are small shell scripts, so an installed file can be run and its output
// shows which version is in place.
constexpr const char* kOldProgram = "#!/bin/sh\necho 'kilomark 1.0.0'\n";
constexpr const char* kNewProgram = "#!/bin/sh\necho 'kilomark 1.2.0'\n";
// The trusted comment the release steps sign a package of 1.2.0 with.
constexpr const char* kSigned120 = "kilomark 1.2.0";
// How a package whose signature does not verify is refused, before the check's own words.
const std::string kSignatureRefused =
    "امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید: ";

// Each test gets fresh folders: site_ is what server_ serves, install_ holds the program being
// updated, downloads_ stands for the owner's download folder and keys_ holds the signing key pair.
class UpdateFlowTest : public ::testing::Test {
protected:
    // The old program is made executable with mode 0755 so a test can check that an install keeps
    // that mode; kilomark-1.2.0 in the site folder is the file the descriptions offer.
    void SetUp() override {
        fs::create_directories(site_.path() / "downloads");
        fs::create_directories(install_.path());
        write_file(program(), kOldProgram);
        fs::permissions(program(), fs::perms(0755));
        write_file(site_ / "kilomark-1.2.0", kNewProgram);
    }

    // Inside install_, the program the updater replaces; an install that leaves install_ holding
    // just this file has left no temporary file behind.
    fs::path program() const { return install_ / "kilomark"; }

    // Publishes a description of `version` whose package is `package` with the signature file `signature`.
    void publish(const std::string& version, const std::string& package, const std::string& signature) {
        // The package is always addressed through the local server, so its URL carries the
        // server's loopback port.
        publish_at(version, server_.url(package), signature);
    }
    // A null `deb` leaves the description without a Debian package entry, which is what an
    // unpackaged release looks like.
    void publish_at(const std::string& version, const std::string& package_url, const std::string& signature,
                    const nlohmann::json& deb = nullptr) {
        // The signature is stored as base64 of the whole signature file's text, under the only
        // platform key the settings ask for.
        nlohmann::json description = {
            {"version", version},
            {"notes", "Faster lists"},
            {"pub_date", "2025-02-01T10:00:00Z"},
            {"platforms", {{"linux-x86_64", {{"url", package_url}, {"signature", base64(signature)}}}}}};
        if (!deb.is_null()) description["platforms"]["linux-x86_64"]["deb"] = deb;
        write_file(site_.path() / "downloads" / "latest.json", description.dump());
    }
    // Publishes 1.2.0 with its program file and the Debian package `deb` signed with `deb_signature`.
    void publish_with_deb(const std::string& deb, const std::string& deb_signature) {
        // The program file is always signed correctly here, so only the Debian package and its
        // signature vary between cases.
        publish_at("1.2.0", server_.url("kilomark-1.2.0"), key_.sign(site_ / "kilomark-1.2.0", false, kSigned120),
                   {{"url", server_.url(deb)}, {"signature", base64(deb_signature)}});
    }

    // An empty `endpoint` means the local server's latest.json; the running version is 1.0.0, so
    // 1.2.0 counts as newer and 1.0.0 does not.
    UpdaterSettings settings(std::string endpoint = {}) const {
        UpdaterSettings s;
        s.endpoint = endpoint.empty() ? server_.url("downloads/latest.json") : endpoint;
        s.public_key = key_.public_key_setting();
        s.current_version = "1.0.0";
        s.platform = "linux-x86_64";
        s.program_file = program().string();
        return s;
    }

    // The error text of a check followed, when something is offered, by an install; or what the install did.
    std::string update_error(const UpdaterSettings& s) {
        // Four outcomes map to text: "no update" when the check offers nothing, "kept <path>" when
        // the install hands back a package path, the error text on UpdateError, and "installed"
        // otherwise.
        try {
            const auto release = check_for_update(s);
            if (!release) return "no update";
            const auto kept = download_and_install(s, *release, [](const DownloadEvent&) {});
            if (kept) return "kept " + *kept;
        } catch (const UpdateError& e) {
            return e.what();
        }
        return "installed";
    }

    // Nothing was installed: the old program is in place and no temporary file is left beside it.
    void expect_untouched() {
        EXPECT_EQ(read_file(program()), kOldProgram);
        // Exactly one entry must be left in install_: the program itself, with no partly written
        // or renamed file next to it.
        EXPECT_EQ(std::distance(fs::directory_iterator(install_.path()), fs::directory_iterator()), 1);
    }

    // The settings of a program the package manager installed, whose owner's download folder is `downloads_`.
    UpdaterSettings packaged_settings() const {
        auto s = settings();
        s.packaged = true;
        // The download folder lies inside downloads_ and is not created here, so it exists only if
        // the updater made it.
        s.package_folder = (downloads_ / "Downloads").string();
        return s;
    }
    std::size_t kept_packages() const {
        const fs::path folder = downloads_ / "Downloads";
        // A download folder that was never created counts as holding no package.
        return fs::exists(folder) ? std::distance(fs::directory_iterator(folder), fs::directory_iterator()) : 0;
    }

    // Members are built in declaration order: keys_ must exist before key_ writes into it, and
    // site_ before server_ starts serving it.
    TempFolder site_;
    TempFolder install_;
    TempFolder downloads_;
    TempFolder keys_;
    MinisignKey key_{keys_.path()};
    HttpServer server_{site_.path()};
};

TEST_F(UpdateFlowTest, OffersANewerVersionDownloadsItWithProgressAndInstallsIt) {
    publish("1.2.0", "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120));
    const auto s = settings();

    const auto release = check_for_update(s);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "1.2.0");
    EXPECT_EQ(release->notes, "Faster lists");

    std::vector<DownloadEvent> events;
    download_and_install(s, *release, [&](const DownloadEvent& event) { events.push_back(event); });

    // kNewProgram is 32 bytes, so Started must announce 32 and the Progress chunks between Started
    // and Finished must add up to 32.
    const std::size_t size = std::string(kNewProgram).size();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
    EXPECT_EQ(events.front().content_length, std::optional<std::uint64_t>(size));
    EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
    std::size_t downloaded = 0;
    // Every event strictly between the first and the last must be a Progress event.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
        downloaded += events[i].chunk_length;
    }
    EXPECT_EQ(downloaded, size);

    EXPECT_EQ(read_file(program()), kNewProgram);
    struct stat installed {};
    ASSERT_EQ(stat(program().c_str(), &installed), 0);
    // Only the permission bits are compared; 0755 comes from SetUp, so an install that wrote a
    // fresh file with a default mode would fail here.
    EXPECT_EQ(installed.st_mode & 0777, 0755u) << "the program keeps its permissions";
    EXPECT_EQ(std::distance(fs::directory_iterator(install_.path()), fs::directory_iterator()), 1);
    // Running the installed file proves it is the new script and is executable.
    EXPECT_EQ(run({program().string()}).out, "kilomark 1.2.0\n");
}

TEST_F(UpdateFlowTest, APackagedProgramKeepsTheVerifiedDebianPackageForItsOwner) {
    constexpr const char* kDeb = "!<arch>\ndebian-binary 1.2.0\n";
    // The served name carries the architecture, while the kept copy is named
    // kilomark-app_<version>.deb.
    write_file(site_ / "kilomark-app_1.2.0_amd64.deb", kDeb);
    publish_with_deb("kilomark-app_1.2.0_amd64.deb", key_.sign(site_ / "kilomark-app_1.2.0_amd64.deb", false, kSigned120));

    // The path is expected in the Downloads folder under downloads_, which packaged_settings names
    // and nothing creates beforehand.
    const std::string kept = (downloads_ / "Downloads" / "kilomark-app_1.2.0.deb").string();
    // Not a failure: the package is ready, and the page says how to install it.
    EXPECT_EQ(update_error(packaged_settings()), "kept " + kept);
    EXPECT_EQ(read_file(kept), kDeb);
    // A packaged program keeps the package for its owner and leaves its own file alone.
    expect_untouched();
}

TEST_F(UpdateFlowTest, APackagedProgramKeepsNoPackageThatFailsItsCheck) {
    write_file(site_ / "kilomark-app_1.2.0_amd64.deb", "deb 1.2.0");
    write_file(site_ / "kilomark-app_0.9.0_amd64.deb", "deb 0.9.0");
    write_file(site_ / "tampered.deb", "deb 1.2.0 and more");
    const std::string good = key_.sign(site_ / "kilomark-app_1.2.0_amd64.deb", false, kSigned120);
    struct Case {
        const char* name;
        std::function<void()> publish;
        std::function<UpdaterSettings()> settings;
        std::string want_prefix;
    };
    // Each case republishes latest.json over the previous one, and all cases share one fixture, so
    // no case may leave a kept package or a changed program behind.
    const Case cases[] = {
        {"the description has no Debian package", [&] { publish("1.2.0", "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120)); },
         [&] { return packaged_settings(); },
         "این برنامه با بسته نرمافزاری نصب شده است و خودش را بهروز نمیکند. بسته نسخه 1.2.0 را از فروشنده برنامه بگیرید"},
        {"package changed after signing", [&] { publish_with_deb("tampered.deb", good); }, [&] { return packaged_settings(); },
         kSignatureRefused + "the update's signature does not match its package"},
        {"an older package signed for its own version",
         [&] { publish_with_deb("kilomark-app_0.9.0_amd64.deb", key_.sign(site_ / "kilomark-app_0.9.0_amd64.deb", false, "kilomark 0.9.0")); },
         [&] { return packaged_settings(); }, "امضای بسته برای نسخه 1.2.0 نیست (kilomark 0.9.0)؛ چیزی نصب نشد"},
        {"the download folder cannot be made", [&] { publish_with_deb("kilomark-app_1.2.0_amd64.deb", good); },
         [&] {
             auto s = packaged_settings();
             // A regular file in the middle of the path makes creating the Downloads folder below
             // it fail.
             write_file(downloads_ / "a-file", "");
             s.package_folder = (downloads_ / "a-file" / "Downloads").string();
             return s;
         },
         "بسته نسخه 1.2.0 در پوشه \u2066" + (downloads_ / "a-file" / "Downloads").string() + "\u2069 ذخیره نشد"},
    };
    for (const auto& c : cases) {
        c.publish();
        const std::string error = update_error(c.settings());
        // Only prefixes are compared, because the rest of a message can hold the check's own words
        // or a server port.
        EXPECT_TRUE(error.starts_with(c.want_prefix)) << c.name << ": " << error;
        EXPECT_EQ(kept_packages(), 0u) << c.name;
        expect_untouched();
    }
}

TEST(InstalledByPackage, TellsAProgramThePackageManagerKeepsFromOneOfTheUsers) {
    const TempFolder home;
    // Programs under /usr/bin and /usr/local/bin count as installed by a package, while one in a
    // user's own writable folder does not.
    EXPECT_TRUE(installed_by_package("/usr/bin/kilomark"));
    EXPECT_TRUE(installed_by_package("/usr/local/bin/kilomark"));
    EXPECT_FALSE(installed_by_package((home / "kilomark").string()));
    // The administrator may write anywhere; another user's program in a folder not theirs is not replaced.
    if (geteuid() != 0) {
        fs::create_directories(home / "locked");
        fs::permissions(home / "locked", fs::perms(0555));
        EXPECT_TRUE(installed_by_package((home / "locked" / "kilomark").string()));
        // Write permission is given back so the TempFolder can delete the folder afterwards.
        fs::permissions(home / "locked", fs::perms(0755));
    }
}

TEST_F(UpdateFlowTest, InstallsAPackageSignedInTheLegacyForm) {
    // Passing true signs with minisign's legacy form (-l).
    publish("1.2.0", "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", true, kSigned120));
    EXPECT_EQ(update_error(settings()), "installed");
    EXPECT_EQ(read_file(program()), kNewProgram);
}

TEST_F(UpdateFlowTest, OffersNothingThatIsNotNewer) {
    // A pre-release is never offered to a shop, however new.
    for (const char* version : {"1.0.0", "0.9.9", "1.0.0-rc.1", "1.0.1-beta.1", "9.0.0-rc.1"}) {
        publish(version, "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120));
        EXPECT_EQ(update_error(settings()), "no update") << version;
    }
    expect_untouched();
}

TEST_F(UpdateFlowTest, InstallsNothingWhenAStepFails) {
    // A second key pair whose signature the settings' public key must not accept.
    TempFolder other_keys;
    const MinisignKey other_key(other_keys.path());
    // The tampered file is the signed program with an extra line appended, so the signature, made
    // over the untouched file, no longer matches it.
    write_file(site_ / "tampered", std::string(kNewProgram) + "rm -rf ~\n");

    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<UpdaterSettings()> settings;
        std::string want_prefix;
    };
    const Case cases[] = {
        {"signed by another key", [&] { publish("1.2.0", "kilomark-1.2.0", other_key.sign(site_ / "kilomark-1.2.0", false, kSigned120)); },
         [&] { return settings(); }, kSignatureRefused + "the update was signed with another key than this build trusts"},
        {"package changed after signing",
         [&] { publish("1.2.0", "tampered", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120)); }, [&] { return settings(); },
         kSignatureRefused + "the update's signature does not match its package"},
        {"endpoint unreachable", [] {}, [&] { return settings(unreachable_url()); },
         "سرور بهروزرسانی در دسترس نیست؛ اتصال اینترنت را بررسی کنید (http://127.0.0.1:"},
        {"description malformed", [&] { write_file(site_.path() / "downloads" / "latest.json", "{\"version\": 12}"); },
         [&] { return settings(); }, "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: \"version\" must be a text"},
        {"description missing", [] {}, [&] { return settings(server_.url("nowhere.json")); },
         "فایل بهروزرسانی روی سرور پیدا نشد (http://127.0.0.1:"},
        {"package missing", [&] { publish("1.2.0", "gone", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120)); },
         [&] { return settings(); }, "فایل بهروزرسانی روی سرور پیدا نشد (http://127.0.0.1:"},
        {"no key in this build", [&] { publish("1.2.0", "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120)); },
         [&] {
             auto s = settings();
             // With the public key cleared, the build has no key and the update is refused.
             s.public_key.clear();
             return s;
         },
         "این ساخت برنامه کلید بهروزرسانی ندارد"},
        {"the program's folder cannot take the new file",
         [&] { publish("1.2.0", "kilomark-1.2.0", key_.sign(site_ / "kilomark-1.2.0", false, kSigned120)); },
         [&] {
             auto s = settings();
             // The program's folder does not exist, so the new file cannot be written beside it.
             s.program_file = (install_ / "missing-folder" / "kilomark").string();
             return s;
         },
         "the update could not be written"},
    };
    for (const auto& c : cases) {
        // Cases with an empty prepare reuse whatever latest.json the case before them published;
        // their settings decide the outcome on their own.
        c.prepare();
        const std::string error = update_error(c.settings());
        EXPECT_TRUE(error.starts_with(c.want_prefix)) << c.name << ": " << error;
        expect_untouched();
    }
}

TEST_F(UpdateFlowTest, RefusesAnOlderBuildSignedForAnotherVersion) {
    // A build of 0.9.0, signed in its day with the trusted key, served as if it were 9.9.9.
    write_file(site_ / "kilomark-0.9.0", "#!/bin/sh\necho 'kilomark 0.9.0'\n");
    struct Case {
        const char* trusted_comment;
    };
    // The trusted comment must be exactly "kilomark " plus the offered version: another version,
    // other text, a trailing space or an extra component are all refused.
    for (const Case c : {Case{"kilomark 0.9.0"}, Case{"kilomark test"}, Case{"kilomark 9.9.9 "}, Case{"kilomark 9.9.9.1"}}) {
        publish("9.9.9", "kilomark-0.9.0", key_.sign(site_ / "kilomark-0.9.0", false, c.trusted_comment));
        EXPECT_EQ(update_error(settings()),
                  std::string("امضای بسته برای نسخه 9.9.9 نیست (") + c.trusted_comment + ")؛ چیزی نصب نشد")
            << c.trusted_comment;
        expect_untouched();
    }
    // The same old build, signed with the comment that names 9.9.9, is accepted, so the refusals
    // above came from the comment alone.
    publish("9.9.9", "kilomark-0.9.0", key_.sign(site_ / "kilomark-0.9.0", false, "kilomark 9.9.9"));
    EXPECT_EQ(update_error(settings()), "installed") << "the same package signed for the version it is offered as";
}

TEST_F(UpdateFlowTest, InstallsNoReleaseThatIsNotNewerEvenWhenAskedDirectly) {
    write_file(site_ / "kilomark-1.0.0", kOldProgram);
    // Release is built directly to skip the check; 1.0.0 equals the running version, so
    // download_and_install must refuse before any download event, which the callback turns into a
    // failure.
    const Release same{"1.0.0", "", "", server_.url("kilomark-1.0.0"),
                       base64(key_.sign(site_ / "kilomark-1.0.0", false, "kilomark 1.0.0"))};
    try {
        download_and_install(settings(), same, [](const DownloadEvent&) { FAIL() << "nothing is downloaded"; });
        FAIL() << "installed";
    } catch (const UpdateError& e) {
        EXPECT_EQ(std::string(e.what()), "نسخه 1.0.0 از نسخه نصبشده 1.0.0 جدیدتر نیست؛ چیزی نصب نشد");
    }
    expect_untouched();
}

TEST_F(UpdateFlowTest, FetchesNothingInTheClearExceptFromTheLoopbackAddress) {
    // Every clear-text address is refused with this prefix followed by the address itself.
    constexpr const char* kRefused = "نشانی بهروزرسانی امن نیست و استفاده نشد (فقط https پذیرفته میشود): ";
    const std::string signature = key_.sign(site_ / "kilomark-1.2.0", false, kSigned120);
    struct Case {
        const char* name;
        std::string endpoint;     // empty: the local server's description
        std::string package_url;  // the description's package address
        std::string want;
    };
    const std::string lan = "http://192.168.1.20/downloads/latest.json";
    const std::string disguised = "http://127.0.0.1@updates.kilomark.test/downloads/latest.json";
    const std::string clear_package = "http://updates.kilomark.test/kilomark-1.2.0";
    const Case cases[] = {
        {"endpoint in the clear", lan, server_.url("kilomark-1.2.0"), kRefused + lan},
        {"loopback as user name", disguised, server_.url("kilomark-1.2.0"), kRefused + disguised},
        {"package in the clear", "", clear_package, kRefused + clear_package},
        {"package as a local file", "", "file:///tmp/kilomark-1.2.0",
         "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: linux-x86_64: the package address must be a web address"},
    };
    for (const auto& c : cases) {
        // For the endpoint cases the local description is never fetched, so its package address
        // does not matter there.
        publish_at("1.2.0", c.package_url, signature);
        auto s = settings();
        // An empty endpoint leaves the fixture's local server in place.
        if (!c.endpoint.empty()) s.endpoint = c.endpoint;
        EXPECT_EQ(update_error(s), c.want) << c.name;
        expect_untouched();
    }
}

TEST_F(UpdateFlowTest, ACheckOrDownloadThatDribblesEndsAtItsOverallLimit) {
    // One byte a second: each read is well inside the three-second read time-out, the whole never ends.
    const DribblingServer dribbler(600, 1000);
    constexpr const char* kOutOfTime = "پاسخ سرور بهروزرسانی در 3 ثانیه تمام نشد";
    using Clock = std::chrono::steady_clock;

    auto s = settings(dribbler.url("downloads/latest.json"));
    // Three seconds bound the whole check, so it must fail with kOutOfTime well before the
    // 20-second bound below.
    s.timeout_seconds = 3;
    auto started = Clock::now();
    EXPECT_EQ(update_error(s), kOutOfTime);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(20)) << "the check outlived its limit";

    // This time the description comes quickly from the local server and only the package dribbles,
    // so download_limit is what has to end the download.
    publish_at("1.2.0", dribbler.url("kilomark-1.2.0"), key_.sign(site_ / "kilomark-1.2.0", false, kSigned120));
    // Fresh settings point the endpoint back at the local server, so the time-out fields have to
    // be set again.
    s = settings();
    s.timeout_seconds = 3;
    s.download_limit = std::chrono::seconds(3);
    started = Clock::now();
    EXPECT_EQ(update_error(s), kOutOfTime);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(20)) << "the download outlived its limit";
    expect_untouched();
}

}  // namespace
}  // namespace kilomark::updater
