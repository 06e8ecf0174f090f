// The test settings are read in one place: every read of the environment in the program's source,
// outside test_settings.cpp, names one fixed variable that is no test setting. So none of them can be
// obeyed on a normal start (tests/e2e/test-settings.test.mjs starts the program with all of them set).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kilomark {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EnvironmentRead {
    std::string file;
    std::string argument;  // what the read is given, as written
};

// Every call of getenv, secure_getenv or g_getenv in src/, and every use of `environ`.
std::vector<EnvironmentRead> environment_reads(std::set<std::string>& test_names) {
    const std::regex read(R"(\b(?:std::)?(?:secure_|g_)?getenv\s*\(([^)]*)\)|\benviron\b)");
    const std::regex name(R"(KILOMARK_TEST_[A-Z0-9_]+)");
    std::vector<EnvironmentRead> reads;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KILOMARK_SOURCE_DIR) / "src")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = read_file(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) test_names.insert(it->str());
        if (entry.path().filename() == "test_settings.cpp") continue;
        for (std::sregex_iterator it(text.begin(), text.end(), read), end; it != end; ++it)
            reads.push_back({entry.path().filename().string(), (*it)[1].str()});
    }
    return reads;
}

TEST(TestSettings, EveryOneIsReadThroughTheGateAlone) {
    std::set<std::string> test_names;
    const auto reads = environment_reads(test_names);
    EXPECT_GE(test_names.size(), 9u) << "the test settings the README names are found in the source";
    const std::regex fixed_other_name(R"x(^\s*"(?!KILOMARK_TEST_)[A-Z_][A-Z0-9_]*"\s*$)x");
    for (const auto& r : reads) {
        EXPECT_TRUE(std::regex_match(r.argument, fixed_other_name))
            << r.file << " reads the environment at " << (r.argument.empty() ? "environ" : r.argument)
            << ": only test_settings.cpp may read a test setting, or a variable named at run time";
    }
}

}  // namespace
}  // namespace kilomark
