// Reads a published release as the program's updater does, for the release script's test:
//   kilomark_release_reader <endpoint> <public key setting> <program file> <Debian package>
// With the running version 0.0.1 it checks the endpoint, installs the release over a copy of an old
// program (which must then hold the released program file's bytes), and takes the road of a packaged
// program (whose download folder must then hold the released Debian package's bytes). Prints what it
// read; exits non-zero on the first failure.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "updater/updater.h"

namespace {

namespace fs = std::filesystem;
using namespace kilomark::updater;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int fail(const std::string& what) {
    std::fprintf(stderr, "release reader: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: kilomark_release_reader <endpoint> <public key> <program file> <deb>");
    const fs::path folder = fs::temp_directory_path() / ("kilomark-release-reader-" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct Cleanup {
        fs::path path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{folder};

    UpdaterSettings settings;
    settings.endpoint = argv[1];
    settings.public_key = argv[2];
    settings.current_version = "0.0.1";
    settings.platform = std::string(platform_key());
    settings.program_file = (folder / "kilomark").string();
    settings.package_folder = (folder / "Downloads").string();
    std::ofstream(settings.program_file) << "old program";
    try {
        const auto release = check_for_update(settings);
        if (!release) return fail("the endpoint offers no release newer than 0.0.1");
        std::printf("offered %s (%s), notes: %s\n", release->version.c_str(), release->pub_date.c_str(),
                    release->notes.c_str());
        download_and_install(settings, *release, [](const DownloadEvent&) {});
        if (read_all(settings.program_file) != read_all(argv[3])) return fail("the installed program is not the released one");
        std::printf("program file %s verified and installed\n", release->url.c_str());

        settings.packaged = true;
        const std::string program_before = read_all(settings.program_file);
        const auto kept = download_and_install(settings, *release, [](const DownloadEvent&) {});
        const fs::path expected = folder / "Downloads" / ("kilomark-app_" + release->version + ".deb");
        if (read_all(settings.program_file) != program_before) return fail("a packaged program installed over its own file");
        if (kept != expected.string() || read_all(expected) != read_all(argv[4])) return fail("no package kept");
        std::printf("Debian package %s verified and kept for the owner: %s\n", release->deb_url.c_str(), kept->c_str());
    } catch (const UpdateError& e) {
        return fail(e.what());
    }
    return 0;
}
