#include "commands/backup/backup_pruning.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kilomark {

namespace {

// After the prefix: "YYYY-MM-DD_hh-mm-ss.db"; '#' stands for any ASCII digit.
constexpr std::string_view kStampLayout = "####-##-##_##-##-##.db";

bool matches_layout(std::string_view rest) {
    if (rest.size() != kStampLayout.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char want = kStampLayout[i];
        if (want == '#' ? (rest[i] < '0' || rest[i] > '9') : rest[i] != want) return false;
    }
    return true;
}

}  // namespace

bool is_backup_file_name(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) && matches_layout(name.substr(prefix.size()));
}

void prune_backup_folder(const std::filesystem::path& folder, std::string_view just_written,
                         std::string_view prefix) noexcept {
    try {
        std::error_code ec;
        std::filesystem::directory_iterator entries(folder, ec);
        if (ec) return;
        std::vector<std::string> names;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
            if (ec) break;
            std::string name = entries->path().filename().native();
            if (is_backup_file_name(name, prefix)) names.push_back(std::move(name));
        }
        if (names.size() <= backup_keep_count) return;
        const std::size_t surplus = names.size() - backup_keep_count;
        std::erase(names, std::string(just_written));
        std::sort(names.begin(), names.end());
        for (std::size_t i = 0; i < surplus && i < names.size(); ++i) {
            ::unlink((folder / names[i]).c_str());  // a failure leaves that name; the next is tried
        }
    } catch (...) {
        // Pruning never changes the backup's result.
    }
}

}  // namespace kilomark
