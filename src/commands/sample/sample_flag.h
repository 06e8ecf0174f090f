#pragma once
#include <filesystem>

#include "sqlite/connection.h"

namespace kilomark {

// True only when "kilomark.db" (the connection's file) stores `sample_open` exactly "1".
bool read_sample_open(Connection& main_conn);

// Stores the user's choice in "kilomark.db" (`main_file`): `sample_open` = the given value and
// `welcome_done` = "1", in one transaction, so a kill never leaves one without the other. The
// failure of either write is `write_setting`'s text (CommandError).
void store_sample_choice(const std::filesystem::path& main_file, const char* sample_open);

}  // namespace kilomark
