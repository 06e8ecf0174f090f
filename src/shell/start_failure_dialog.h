#pragma once
// The owner's view of a start that failed: a Persian, right-to-left dialog with what happened, the data
// folder and what can be done, instead of a program that ends without a word.
#include <filesystem>
#include <optional>

#include "start/startup.h"

namespace kilomark::shell {

// Main thread; returns when the owner has answered. For a shop file that cannot be opened it offers to
// choose a backup and restores it with the same checks as the settings page (the shop file goes aside
// first); nothing else touches the shop file. True once a backup was restored, so the start can be tried
// again; false when the owner closed the dialog.
bool offer_way_back(const StartupError& error, const std::optional<std::filesystem::path>& data_folder);

}  // namespace kilomark::shell
