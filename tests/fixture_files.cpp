/*
 * Reads a file whole into a string and runs a named SQL fixture from the fixtures folder on a
 * connection as one batch.
 */
#include "fixture_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kilomark::testing {

std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    // Streams the whole buffer; binary mode keeps the bytes exactly as stored.
    text << in.rdbuf();
    return text.str();
}

void run_fixture(Connection& conn, const std::string& name) {
    conn.execute(read_text_file(std::filesystem::path(KILOMARK_FIXTURES_DIR) / name).c_str());
}

}  // namespace kilomark::testing
