#include "commands/settings/maintenance_commands.h"

#include <glib.h>

#include <filesystem>

#include "base/text.h"
#include "commands/backup/backup_destination.h"
#include "commands/backup/path_text.h"

namespace kilomark {

namespace {

constexpr const char* kClearRecords =
    "DELETE FROM invoice_drafts;"
    "DELETE FROM transactions;"
    "DELETE FROM cheques;"
    "DELETE FROM stock_movements;"
    "DELETE FROM invoice_items;"
    "DELETE FROM invoices;"
    "DELETE FROM backup_history;";

bool starts_with_web_scheme(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// The page knows the backup folder by its shown name, where bytes that are not UTF-8 read as U+FFFD; that
// name opens the real folder.
std::filesystem::path real_path_of(const std::string& shown, const Database& db) {
    try {
        const std::filesystem::path backup_folder = trim(resolve_backup_destination(main_database_of(db.data_folder)));
        if (!backup_folder.empty() && path_text(backup_folder) == shown) return backup_folder;
    } catch (const std::exception&) {
        // No folder in effect: the name is taken as it is.
    }
    return shown;
}

// The desktop's handler reads its argument as an option when it starts with "-", and as a web address
// when it looks like one; a file: address of an absolute path is neither.
std::string folder_uri(const std::filesystem::path& folder) {
    gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
    if (!uri) throw CommandError("فایل یافت نشد");
    std::string text = uri;
    g_free(uri);
    return text;
}

}  // namespace

Reply open_browser_url(const Args& args, App& app) {
    const auto url = args.text("url");
    if (!starts_with_web_scheme(url)) throw CommandError("آدرس نامعتبر است");
    try {
        app.shell().open_with_default_handler(url);
    } catch (const std::runtime_error& e) {
        throw CommandError(std::string("باز کردن مرورگر ناموفق بود: ") + e.what());
    }
    return Reply::null();
}

Reply open_file_directory(const Args& args, App& app) {
    namespace fs = std::filesystem;
    const std::string file_path = args.text("filePath");
    // The system stops reading a path at a NUL byte: such a path names no entry, rather than the one
    // its first part names.
    if (file_path.empty() || file_path.find('\0') != std::string::npos) throw CommandError("فایل یافت نشد");
    const fs::path path = real_path_of(file_path, app.database());
    // A relative path would be read against the program's working folder, which the page knows nothing of.
    if (!path.is_absolute()) throw CommandError("مسیر پوشه باید کامل باشد");
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) throw CommandError("فایل یافت نشد");
    fs::path target = path;
    if (!fs::is_directory(status)) {
        if (!path.has_parent_path()) throw CommandError("پوشه والد یافت نشد");
        target = path.parent_path();
    }
    try {
        app.shell().open_with_default_handler(folder_uri(target));
    } catch (const std::runtime_error& e) {
        throw CommandError(e.what());
    }
    return Reply::null();
}

Reply reset_database(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    std::optional<Transaction> tx;
    with_db_error("شروع بازنشانی پایگاه داده ناموفق بود", [&] { tx.emplace(conn); });
    with_db_error("پاک کردن دادههای پایگاه داده ناموفق بود", [&] { conn.execute(kClearRecords); });
    with_db_error("ذخیره بازنشانی پایگاه داده ناموفق بود", [&] { tx->commit(); });
    return Reply::null();
}

}  // namespace kilomark
