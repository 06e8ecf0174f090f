#include "commands/backup/backup_pruning.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "commands/backup/copy_order.h"

namespace kilomark {

namespace {

// After the prefix: "YYYY-MM-DD_hh-mm-ss"; '#' stands for any ASCII digit.
constexpr std::string_view kStampLayout = "####-##-##_##-##-##";
constexpr std::string_view kExtension = ".db";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool matches_stamp(std::string_view text) {
    if (text.size() != kStampLayout.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char want = kStampLayout[i];
        if (want == '#' ? !is_digit(text[i]) : text[i] != want) return false;
    }
    return true;
}

// The copy's number within its second: 1 without a suffix, else the number after the "-"; none when
// the rest after the stamp is neither.
std::optional<std::int64_t> number_in_second(std::string_view suffix) {
    if (suffix.empty()) return 1;
    if (suffix.size() < 2 || suffix.size() > 10 || suffix[0] != '-') return std::nullopt;
    std::int64_t number = 0;
    for (const char c : suffix.substr(1)) {
        if (!is_digit(c)) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// A name of backup form taken apart: its stamp and its number within that second.
std::optional<std::pair<std::string_view, std::int64_t>> parts_of(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kExtension)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    rest.remove_suffix(kExtension.size());
    if (rest.size() < kStampLayout.size() || !matches_stamp(rest.substr(0, kStampLayout.size()))) return std::nullopt;
    const auto number = number_in_second(rest.substr(kStampLayout.size()));
    if (!number) return std::nullopt;
    return std::pair{rest.substr(0, kStampLayout.size()), *number};
}

}  // namespace

bool is_backup_file_name(std::string_view name, std::string_view prefix) { return parts_of(name, prefix).has_value(); }

std::string backup_file_name(std::string_view prefix, const std::string& stamp, int nth) {
    std::string name(prefix);
    name += stamp;
    if (nth > 1) name += "-" + std::to_string(nth);
    return name + std::string(kExtension);
}

void prune_backup_folder(const std::filesystem::path& folder, std::string_view just_written,
                         std::string_view prefix) noexcept {
    try {
        std::error_code ec;
        std::filesystem::directory_iterator entries(folder, ec);
        if (ec) return;
        // Oldest first: not in the order before in it, then by place, then by stamp and number in its second.
        using Age = std::tuple<bool, std::int64_t, std::string, std::int64_t>;
        std::vector<std::pair<Age, std::string>> names;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
            if (ec) break;
            std::string name = entries->path().filename().native();
            if (is_backup_file_name(name, prefix)) names.push_back({Age{}, std::move(name)});
        }
        if (names.size() <= backup_keep_count) return;
        const std::size_t surplus = names.size() - backup_keep_count;
        std::erase_if(names, [&](const auto& entry) { return entry.second == just_written; });
        const MadeOrder made = copies_made_in(folder);
        for (auto& [age, name] : names) {
            const auto place = made.find(name);
            const auto parts = parts_of(name, prefix);
            age = Age{place != made.end(), place != made.end() ? place->second : 0, std::string(parts->first), parts->second};
        }
        std::sort(names.begin(), names.end());
        std::set<std::string> removed;
        for (std::size_t i = 0; i < surplus && i < names.size(); ++i) {
            // A failure leaves that name; the next is tried.
            if (::unlink((folder / names[i].second).c_str()) == 0) removed.insert(names[i].second);
        }
        forget_copies(folder, removed);
    } catch (...) {
        // Pruning never changes the backup's result.
    }
}

}  // namespace kilomark
