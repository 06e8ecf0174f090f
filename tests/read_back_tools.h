#pragma once
// Files the program writes read back by the real tools a user's machine has: Python's zipfile, Info-ZIP's
// unzip and LibreOffice (tests/support/workbook_read_back.py).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kilomark::testing {

// What a shell command printed, its errors included.
inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    char chunk[4096];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe)) out += chunk;
    if (pipe) ::pclose(pipe);
    return out;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// What Python's zipfile makes of a file: the check of every CRC, then each entry's name and size.
inline std::string python_zip_report(const std::filesystem::path& file) {
    return command_output("python3 -c 'import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "print(z.testzip())\n"
                          "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type)' " +
                          quoted(file));
}

// Info-ZIP's test of every entry; its last line says "No errors detected" when all is well.
inline std::string unzip_test_report(const std::filesystem::path& file) {
    return command_output("unzip -tq " + quoted(file));
}

// Workbooks' sheets as tests/support/workbook_read_back.py reads them, one object for each file; with
// `libreoffice_folder`, also as LibreOffice converts them, all in one run (its profile kept there).
inline nlohmann::json workbook_read_back(const std::vector<std::filesystem::path>& files,
                                         const std::filesystem::path& libreoffice_folder = {}) {
    const std::filesystem::path script = std::filesystem::path(KILOMARK_SOURCE_DIR) / "tests/support/workbook_read_back.py";
    std::string command = "python3 " + quoted(script);
    if (!libreoffice_folder.empty()) command += " --libreoffice " + quoted(libreoffice_folder);
    for (const auto& file : files) command += " " + quoted(file);
    const std::string out = command_output(command);
    const auto parsed = nlohmann::json::parse(out, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return {{{"error", out}}};
    return parsed;
}

}  // namespace kilomark::testing
