#pragma once
// SQL fixtures under tests/fixtures/.
#include <filesystem>
#include <string>

#include "sqlite/connection.h"

namespace kilomark::testing {

std::string read_text_file(const std::filesystem::path& path);

// Runs tests/fixtures/<name> on the connection.
void run_fixture(Connection& conn, const std::string& name);

}  // namespace kilomark::testing
