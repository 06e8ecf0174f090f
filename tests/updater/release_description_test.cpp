/*
 * Checks parse_release_description, which reads an update's JSON description for a named platform
 * into a Release. It reads the version, optional notes and date, the package address and
 * signature, and an optional Debian package. A refusal is an UpdateError whose text is a fixed
 * Persian lead followed by a detail. A missing platform entry gets a separate sentence that names
 * the platform. Every call here asks for "linux-x86_64".
 */
#include <gtest/gtest.h>

#include "updater/release_description.h"

namespace kilomark::updater {
namespace {

// Only the named platform's entry is read, so the windows entry is ignored.
TEST(ReleaseDescription, ReadsTheReleaseAndThePackageOfThisPlatform) {
    const Release release = parse_release_description(R"({
        "version": "1.2.0", "notes": "Faster lists", "pub_date": "2025-02-01T10:00:00Z",
        "platforms": {"windows-x86_64": {"url": "https://example.test/k.msi", "signature": "AAAA"},
                      "linux-x86_64": {"url": "https://example.test/kilomark", "signature": "c2ln"}}})",
                                                       "linux-x86_64");
    EXPECT_EQ(release.version, "1.2.0");
    EXPECT_EQ(release.notes, "Faster lists");
    EXPECT_EQ(release.pub_date, "2025-02-01T10:00:00Z");
    EXPECT_EQ(release.url, "https://example.test/kilomark");
    EXPECT_EQ(release.signature, "c2ln");
}

// The deb entry sits inside the platform entry, beside its url and signature.
TEST(ReleaseDescription, ReadsTheDebianPackageBesideTheProgramFile) {
    const Release release = parse_release_description(R"({"version": "1.2.0", "platforms": {"linux-x86_64": {
        "url": "https://example.test/kilomark", "signature": "c2ln",
        "deb": {"url": "https://example.test/kilomark-app_1.2.0_amd64.deb", "signature": "ZGVi"}}}})",
                                                       "linux-x86_64");
    EXPECT_EQ(release.url, "https://example.test/kilomark");
    EXPECT_EQ(release.deb_url, "https://example.test/kilomark-app_1.2.0_amd64.deb");
    EXPECT_EQ(release.deb_signature, "ZGVi");
    // Without a deb entry, the parse still succeeds.
    const Release without = parse_release_description(
        R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "http://x.test/k", "signature": "s"}}})",
        "linux-x86_64");
    // A missing deb entry leaves deb_url empty.
    EXPECT_EQ(without.deb_url, "");
}

// Missing notes and date are read as empty, not refused.
TEST(ReleaseDescription, NotesAndDateMayBeMissing) {
    const Release release = parse_release_description(
        R"({"version": "2.0.0", "platforms": {"linux-x86_64": {"url": "http://x.test/k", "signature": "s"}}})",
        "linux-x86_64");
    EXPECT_EQ(release.notes, "");
    EXPECT_EQ(release.pub_date, "");
}

TEST(ReleaseDescription, RefusesWhatIsNotADescription) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;
    };
    // Only the missing-platform case uses its own sentence, ending with the platform name.
    const Case cases[] = {
        {"not JSON", "<html>", "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: it is not JSON"},
        {"not an object", "[1]", "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: it is not a JSON object"},
        {"no version", R"({"platforms": {}})", "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: \"version\" must be a text"},
        {"version not a version", R"({"version": "latest", "platforms": {}})",
         "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: \"latest\" is not a version"},
        {"notes of another type", R"({"version": "1.2.0", "notes": 3, "platforms": {}})",
         "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: \"notes\" must be a text"},
        {"no platforms", R"({"version": "1.2.0"})", "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: \"platforms\" must be an object"},
        {"no package for this platform", R"({"version": "1.2.0", "platforms": {"darwin-aarch64": {}}})",
         "سرور بهروزرسانی بستهای برای این سیستم ندارد: linux-x86_64"},
        {"no signature", R"({"version": "1.2.0", "platforms": {"linux-x86_64": {"url": "https://x.test/k"}}})",
         "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: linux-x86_64: \"signature\" must be a text"},
        {"not a web address", R"({"version": "1.2.0", "platforms": {"linux-x86_64": {"url": "file:///bin/sh", "signature": "s"}}})",
         "توضیح نسخه روی سرور بهروزرسانی خوانا نیست: linux-x86_64: the package address must be a web address"},
    };
    // Each text must throw, and the whole message must match.
    for (const auto& c : cases) {
        try {
            parse_release_description(c.text, "linux-x86_64");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UpdateError& e) {
            EXPECT_EQ(std::string(e.what()), c.want) << c.name;
        }
    }
}

// A deb entry that is present must be an object with a web address and a signature.
TEST(ReleaseDescription, RefusesADebianPackageWithoutAnAddressAndSignature) {
    struct Case {
        const char* name;
        const char* deb;
        const char* want_detail;  // what the refusal ends with
    };
    const Case cases[] = {
        {"not an object", R"("https://x.test/k.deb")", "linux-x86_64: \"deb\" must be an object"},
        {"no signature", R"({"url": "https://x.test/k.deb"})", "linux-x86_64: deb: \"signature\" must be a text"},
        {"not a web address", R"({"url": "/tmp/k.deb", "signature": "s"})",
         "linux-x86_64: deb: the package address must be a web address"},
    };
    for (const auto& c : cases) {
        // Wraps each deb value in an otherwise valid description.
        const std::string text = std::string(R"({"version": "1.2.0", "platforms": {"linux-x86_64": {)") +
                                 R"("url": "https://x.test/k", "signature": "s", "deb": )" + c.deb + "}}}";
        try {
            parse_release_description(text, "linux-x86_64");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UpdateError& e) {
            // Only the ending is compared, and its detail carries the platform and "deb:" before
            // the reason.
            EXPECT_TRUE(std::string(e.what()).ends_with(c.want_detail)) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace kilomark::updater
