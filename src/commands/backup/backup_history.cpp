#include "commands/backup/backup_history.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "command_error.h"
#include "commands/backup/path_text.h"
#include "json_text.h"
#include "row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kInsertHistory =
    "INSERT INTO backup_history(destination,created_at,success,message) VALUES (?1,?2,1,?3)";
constexpr const char* kInsertFailure =
    "INSERT INTO backup_history(destination,created_at,success,message) VALUES (?1,?2,0,?3)";
constexpr const char* kSuccessfulRows = "SELECT id, destination, message FROM backup_history WHERE success=1 ORDER BY id";
constexpr const char* kNewestFirstMessages = "SELECT message FROM backup_history WHERE success=1 ORDER BY id DESC";
constexpr std::string_view kRestoredWithSafetyCopy = "اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ";
constexpr auto kHistoryRow = describe_row("BackupHistoryEntry", std::to_array<RowField>({
    {"id", "id", Field::integer},
    {"destination", "destination", Field::text},
    {"createdAt", "created_at", Field::integer},
    {"success", "success", Field::flag},
    {"message", "message", Field::text},
}));
const std::string kNewestHistory =
    "SELECT " + select_list(kHistoryRow) + " FROM backup_history ORDER BY created_at DESC LIMIT 50";

void write_backup_history_row(JsonText& out, const Statement& row) { write_row(out, row, kHistoryRow); }

}  // namespace

std::string newest_backup_history_json(Connection& conn) {
    auto stmt = conn.prepare(kNewestHistory);
    JsonText out;
    out.begin_array();
    write_rows(stmt, out, write_backup_history_row);
    out.end_array();
    return out.take();
}

std::string restore_history_message(const std::string& safety_copy) {
    return std::string(kRestoredWithSafetyCopy) + safety_copy;
}

namespace {

// The text form of `file` names a copy in `folder` (compared in text form, as rows hold paths): its name.
std::optional<std::string> name_in_folder(std::string_view file, const std::filesystem::path& folder) {
    const std::filesystem::path path(file);
    if (path.parent_path() != std::filesystem::path(path_text(folder))) return std::nullopt;
    return path.filename().string();
}

// The safety copy of the newest restore that `conn`'s history records, when it lies in `folder`.
std::optional<std::string> newest_safety_copy_named(Connection& conn, const std::filesystem::path& folder) {
    auto rows = conn.prepare(kNewestFirstMessages);
    while (rows.step()) {
        if (const std::string_view message = rows.text_view(0); message.starts_with(kRestoredWithSafetyCopy)) {
            return name_in_folder(message.substr(kRestoredWithSafetyCopy.size()), folder);
        }
    }
    return std::nullopt;
}

}  // namespace

MadeOrder backups_made_in(const Database& db, const std::filesystem::path& folder) noexcept {
    MadeOrder made;
    try {
        Connection conn = open_active_connection(db);
        auto rows = conn.prepare(kSuccessfulRows);
        while (rows.step()) {
            const std::int64_t id = rows.int64(0);
            if (const auto name = name_in_folder(rows.text_view(1), folder)) made.rows[*name] = id;
            // A restore puts back an older history: the backups made after that one lost their rows,
            // yet all of them were made before the restore.
            if (rows.text_view(2).starts_with(kRestoredWithSafetyCopy)) made.unnamed_at = id;
        }
    } catch (const std::exception&) {
        return {};
    }
    return made;
}

MadeOrder safety_copies_made_in(const Database& db, const std::filesystem::path& folder) noexcept {
    std::vector<std::string> newest_first;
    try {
        Connection conn = open_active_connection(db);
        for (;;) {
            const auto name = newest_safety_copy_named(conn, folder);
            if (!name || std::ranges::find(newest_first, *name) != newest_first.end()) break;
            newest_first.push_back(*name);
            conn = Connection::open_read_only((folder / *name).string());
        }
    } catch (const std::exception&) {
        // A copy that cannot be read ends the walk: the copies before it count as unknown.
    }
    MadeOrder made;
    for (std::size_t i = 0; i < newest_first.size(); ++i) {
        made.rows[newest_first[i]] = static_cast<std::int64_t>(newest_first.size() - i);
    }
    return made;
}

void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    Connection conn = open_active_connection(db);
    record_backup_history(conn, destination, created_at, message);
}

void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    with_db_error("ثبت سابقه پشتیبان ناموفق بود", [&] { conn.run(kInsertHistory, destination, created_at, message); });
}

void record_failed_backup(const Database& db, const std::string& destination, std::int64_t created_at,
                          const std::string& message) noexcept {
    try {
        Connection conn = open_active_connection(db);
        conn.run(kInsertFailure, destination, created_at, message);
    } catch (const std::exception&) {
        // The failure itself is answered to the caller; the row only shows it later.
    }
}

}  // namespace kilomark
