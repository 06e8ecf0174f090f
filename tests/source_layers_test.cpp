// The core's folders are layers: a file includes files of its own folder and of the folders below it,
// never of one above. Every include written from src/ in every file under src/ is held to the order, so a
// new file or a new folder is covered the day it is added (a folder missing from the order fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "fixture_files.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;

// From the top down; README.md's "Where things are" walks the same order.
constexpr std::array<std::string_view, 15> kLayers = {
    "",  // src/main.cpp, the program's entry
    "shell", "start", "dispatch", "commands", "app", "kept", "checks", "store", "ledger",
    "records", "args", "base", "sqlite", "files"};

// The include directories the build gives beside src/: the updater's own headers, read as the shell's.
constexpr std::array<std::string_view, 1> kShellIncludeRoots = {"updater"};

// The layer of a file under src/ ("" for the root), or of an include written from src/.
std::string layer_of_path(const fs::path& relative) {
    return relative.has_parent_path() ? relative.begin()->string() : std::string();
}

std::ptrdiff_t layer_depth(std::string_view layer) {
    if (std::ranges::find(kShellIncludeRoots, layer) != kShellIncludeRoots.end()) layer = "shell";
    const auto found = std::ranges::find(kLayers, layer);
    return found == kLayers.end() ? -1 : found - kLayers.begin();
}

TEST(SourceLayers, NoFileIncludesALayerAboveItsOwn) {
    const fs::path src = fs::path(KILOMARK_SOURCE_DIR) / "src";
    const std::regex include(R"x(#include "([^"]+)")x");
    std::size_t includes_checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        const fs::path file = fs::relative(entry.path(), src);
        const std::string own = layer_of_path(file);
        ASSERT_GE(layer_depth(own), 0) << "src/" << file.string() << " is in a folder the layers do not name";
        const std::string text = testing::read_text_file(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
            const fs::path included((*it)[1].str());
            if (!included.has_parent_path()) continue;  // beside the file, in its own folder
            const std::string theirs = layer_of_path(included);
            if (theirs == own || (own == "shell" && layer_depth(theirs) == layer_depth("shell"))) continue;
            ++includes_checked;
            EXPECT_GE(layer_depth(theirs), 0) << "src/" << file.string() << " includes " << included.string()
                                        << " from a folder the layers do not name";
            EXPECT_GT(layer_depth(theirs), layer_depth(own))
                << "src/" << file.string() << " (" << own << ") includes " << included.string() << " ("
                << theirs << "), a layer above its own";
        }
    }
    EXPECT_GT(includes_checked, 300u) << "the walk read the source's includes";
}

}  // namespace
}  // namespace kilomark
