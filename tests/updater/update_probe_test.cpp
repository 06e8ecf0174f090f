// End to end: a copy of a program in a temporary folder updates itself from a local server through the
// build's test settings, replaces its own file and starts again at the new version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "update_test_support.h"

namespace kilomark::updater {
namespace {

using namespace testing;

TEST(UpdateProbe, TheProgramInstallsTheNewVersionOverItselfAndRestartsAsIt) {
    TempFolder site;
    TempFolder install;
    TempFolder keys;
    const MinisignKey key(keys.path());
    fs::create_directories(site.path() / "downloads");
    write_file(site / "kilomark-1.2.0", "#!/bin/sh\necho \"kilomark 1.2.0 ($1)\"\n");
    const std::string signature = key.sign(site / "kilomark-1.2.0", false, "kilomark 1.2.0");
    const HttpServer server(site.path());
    const nlohmann::json description = {
        {"version", "1.2.0"},
        {"notes", ""},
        {"platforms", {{"linux-x86_64", {{"url", server.url("kilomark-1.2.0")}, {"signature", base64(signature)}}}}}};
    write_file(site.path() / "downloads" / "latest.json", description.dump());

    const fs::path program = install / "kilomark";
    fs::copy_file(KILOMARK_UPDATE_PROBE, program);
    ASSERT_EQ(run({program.string(), "--version"}).out, "kilomark 1.0.0\n");

    const std::map<std::string, std::string> test_settings = {
        {"KILOMARK_TEST_UPDATE_ENDPOINT", server.url("downloads/latest.json")},
        {"KILOMARK_TEST_UPDATE_PUBKEY", key.public_key_setting()},
    };
    const RunResult updated = run({program.string(), "--update"}, test_settings);
    EXPECT_EQ(updated.status, 0);
    EXPECT_EQ(updated.out, "offered 1.2.0\ndownloaded\nkilomark 1.2.0 (--version)\n");

    struct stat installed {};
    ASSERT_EQ(stat(program.c_str(), &installed), 0);
    EXPECT_TRUE(installed.st_mode & S_IXUSR);
    EXPECT_EQ(run({program.string(), "--version"}).out, "kilomark 1.2.0 (--version)\n");

    // Another copy of the old program, trusting another key, refuses the same package and stays as it is.
    const fs::path second = install / "kilomark-old";
    fs::copy_file(KILOMARK_UPDATE_PROBE, second);
    TempFolder other_keys;
    const MinisignKey other(other_keys.path());
    const RunResult refused = run({second.string(), "--update"},
                                  {{"KILOMARK_TEST_UPDATE_ENDPOINT", server.url("downloads/latest.json")},
                                   {"KILOMARK_TEST_UPDATE_PUBKEY", other.public_key_setting()}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "offered 1.2.0\ndownloaded\nfailed: امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را "
                           "نصب نکنید و به فروشنده برنامه خبر دهید: the update was signed with another key than this build trusts\n");
    EXPECT_EQ(run({second.string(), "--version"}).out, "kilomark 1.0.0\n");
}

}  // namespace
}  // namespace kilomark::updater
