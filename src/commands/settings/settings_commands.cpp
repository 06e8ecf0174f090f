/*
 * Commands that read and write shop settings. Each writer opens the file holding its setting
 * through open_setting_file and writes one value with its own failure text. The backup readers go
 * to the main database found from the data folder rather than to the active one.
 */
#include "commands/settings/settings_commands.h"

#include <filesystem>

#include "base/text.h"
#include "commands/backup/backup_alert.h"
#include "commands/backup/backup_destination.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/kept_backup_failures.h"
#include "commands/backup/path_text.h"
#include "ledger/text_limits.h"
#include "store/settings.h"

namespace kilomark {

Reply finish_setup(const Args&, App& app) {
    Connection conn = open_setting_file(app.database(), Setting::setup_done);
    write_setting(conn, Setting::setup_done, "1", "ذخیره تنظیمات اولیه ناموفق بود");
    return Reply::null();
}

Reply set_invoice_details(const Args& args, App& app) {
    // The three texts are passed on as they arrive; any checking is save_invoice_details's.
    const auto phone = args.text("phone");
    const auto address = args.text("address");
    const auto note = args.text("note");
    save_invoice_details(app.database(), phone, address, note);
    return Reply::null();
}

Reply set_tarvo_name(const Args& args, App& app) {
    std::string name = trimmed_within(args.text("name"), text_limit::shop_name);
    // An empty result falls back to the default business name, and the stored name is what the
    // reply returns.
    if (name.empty()) name = kDefaultBusinessName;
    Connection conn = open_setting_file(app.database(), Setting::tarvo_name);
    write_setting(conn, Setting::tarvo_name, name, "ذخیره نام برنامه ناموفق بود");
    // The title changes only when a main window exists; the name is stored either way.
    if (app.shell().has_main_window()) app.shell().set_main_window_title(name);
    return Reply::of(json(name));
}

Reply get_tarvo_data(const Args&, App& app) { return Reply::of(to_json(read_tarvo_data(app.database()))); }

Reply set_window_title(const Args& args, App& app) {
    const auto title = check_length(args.text("title"), text_limit::window_title);
    if (app.shell().has_main_window()) app.shell().set_main_window_title(title);
    return Reply::null();
}

Reply set_currency_unit(const Args& args, App& app) {
    const auto unit = args.text("unit");
    // Only these two exact lower-case values pass, and anything else is refused before the file is
    // opened.
    if (unit != "rial" && unit != "toman") throw CommandError("واحد پول نامعتبر است");
    Connection conn = open_setting_file(app.database(), Setting::currency_unit);
    write_setting(conn, Setting::currency_unit, unit, "ذخیره واحد پول ناموفق بود");
    return Reply::null();
}

Reply get_backup_setting(const Args&, App& app) {
    // Shown, not used: a folder name that is not UTF-8 is shown with U+FFFD for its bytes, while every
    // backup resolves the real folder itself.
    const Database main = main_database_of(app.database().data_folder);
    const auto destination = resolve_backup_destination(main);
    const std::optional<std::string> alert = backup_alert(main.data_folder);
    // A missing alert is sent as JSON null rather than left out.
    return Reply::of(ordered_json{{"destination", path_text(destination)},
                                  {"alert", alert ? ordered_json(*alert) : ordered_json(nullptr)}});
}

Reply set_backup_destination(const Args& args, App& app) {
    const auto destination = trimmed_within(args.text("destination"), text_limit::backup_destination);
    // A relative folder would follow whatever the working folder of the program happens to be.
    if (!destination.empty() && !std::filesystem::path(destination).is_absolute()) {
        throw CommandError("مسیر پوشه پشتیبان باید کامل و از ریشه باشد، مثل /home/ali/backups");
    }
    Connection conn = open_setting_file(app.database(), Setting::backup_destination);
    write_setting(conn, Setting::backup_destination, destination, "ذخیره مقصد پشتیبان ناموفق بود");
    return Reply::null();
}

Reply list_backup_history(const Args&, App& app) {
    Connection conn = open_active_connection(main_database_of(app.database().data_folder));
    // A failed read is answered with SQLite's text alone.
    try {
        // The failures kept in the data folder are passed in beside the connection to build the
        // newest history.
        return Reply::json_written(newest_backup_history_json(conn, kept_backup_failures(app.database().data_folder)));
    } catch (const SqliteError& e) {
        throw CommandError(e.what());
    }
}

}  // namespace kilomark
