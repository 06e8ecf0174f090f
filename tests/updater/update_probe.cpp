// A stand-in for the program in the updater's end-to-end test. "--version" prints its version;
// "--update" asks the endpoint of the environment's test settings for a newer release, installs it
// over this very file and starts that file again with "--version", as the program restarts itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "updater/program_file.h"
#include "updater/updater.h"

using namespace kilomark::updater;

int main(int argc, char** argv) {
    constexpr const char* kVersion = "1.0.0";
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kilomark %s\n", kVersion);
        return 0;
    }
    if (argc != 2 || std::strcmp(argv[1], "--update") != 0) return 2;
    try {
        const UpdaterSettings settings = build_updater_settings(
            kVersion, {std::getenv("KILOMARK_TEST_UPDATE_ENDPOINT"), std::getenv("KILOMARK_TEST_UPDATE_PUBKEY")});
        const auto release = check_for_update(settings);
        if (!release) {
            std::puts("up to date");
            return 0;
        }
        std::printf("offered %s\n", release->version.c_str());
        download_and_install(settings, *release, [](const DownloadEvent& event) {
            if (event.kind == DownloadEvent::Kind::Finished) std::puts("downloaded");
        });
    } catch (const UpdateError& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    char version_flag[] = "--version";
    char* restart_argv[] = {argv[0], version_flag, nullptr};
    exec_program_file(restart_argv);
    std::perror("restart");
    return 1;
}
