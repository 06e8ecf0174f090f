/*
 * Shows a modal, right-to-left GTK dialog for a failed start. When the failure is the shop file
 * and the data folder is known, the dialog lets the owner choose a backup and restores it.
 * offer_way_back loops: ask shows one page and blocks until it is answered. Accepting opens the
 * file chooser through choose_backup, which runs its own main loop until the chooser's callback
 * answers. A cancelled choice shows the same page again. A failed restore replaces the page with
 * that failure's explanation and still offers a restore.
 */
#include "start_failure_dialog.h"

#include <gtk/gtk.h>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/failure_kind.h"
#include "commands/backup/restore.h"
#include "dialogs.h"
#include "store/store.h"

namespace kilomark::shell {

namespace {

namespace fs = std::filesystem;

// What one showing of the dialog says.
struct Page {
    std::string heading;
    std::string message;
    // Adds the backup button and switches the advice to the restore text.
    bool offers_restore = false;
};

constexpr const char* kTitle = "کیلومارک باز نشد";
constexpr const char* kChooseBackup = "بازیابی از نسخه پشتیبان…";
constexpr const char* kClose = "بستن";
constexpr const char* kRestoreFailed = "بازیابی انجام نشد";

// The setup failure, and any value outside the listed cases, falls through to the general heading.
const char* heading_of(StartupFailure failure) {
    switch (failure) {
        case StartupFailure::shop_file:
            return "فایل اطلاعات فروشگاه باز نشد";
        case StartupFailure::newer_shop:
            return "این فایل با نسخه جدیدتر کیلومارک ساخته شده است";
        case StartupFailure::setup:
            break;
    }
    return "کیلومارک نتوانست شروع به کار کند";
}

// The restore offer takes precedence; a newer shop file has its own advice, and every other
// failure gets the general advice.
const char* advice_of(bool offers_restore, StartupFailure failure) {
    if (offers_restore) {
        return "فایل فعلی دستنخورده مانده است. اگر نسخه پشتیبان سالمی دارید، آن را انتخاب کنید تا بازیابی شود؛ "
               "فایل فعلی پیش از بازیابی همانطور که هست در پوشه backups کنار گذاشته میشود.";
    }
    if (failure == StartupFailure::newer_shop) {
        return "فایل دستنخورده مانده است. نسخه جدیدتر کیلومارک را نصب کنید و با آن باز کنید.";
    }
    return "دسترسی به پوشه دادهها و فضای خالی دیسک را بررسی کنید و برنامه را دوباره باز کنید.";
}

// GTK 3 gives a widget no direction from its parent: each one is set.
void set_right_to_left(GtkWidget* widget, gpointer) {
    // gtk_container_forall also reaches a container's internal children, such as the dialog's
    // button area, so those turn right to left as well.
    gtk_widget_set_direction(widget, GTK_TEXT_DIR_RTL);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), set_right_to_left, nullptr);
}

GtkWidget* add_label(GtkBox* box, const std::string& text, bool heading) {
    GtkWidget* label = gtk_label_new(nullptr);
    if (heading) {
        // The heading text is escaped into the markup, so characters like "<" or "&" show as
        // written.
        char* markup = g_markup_printf_escaped("<b><big>%s</big></b>", text.c_str());
        gtk_label_set_markup(GTK_LABEL(label), markup);
        g_free(markup);
    } else {
        gtk_label_set_text(GTK_LABEL(label), text.c_str());
        // The message is selectable so the owner can copy the failure's text.
        gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    }
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Lines wrap at about 60 characters, which keeps the non-resizable dialog narrow.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_box_pack_start(box, label, FALSE, FALSE, 0);
    return label;
}

// Shows one page of the dialog; true when the owner asked to choose a backup.
bool ask(const Page& page, StartupFailure failure, const std::optional<fs::path>& data_folder) {
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), kTitle);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_dialog_add_button(GTK_DIALOG(dialog), kClose, GTK_RESPONSE_CLOSE);
    // The backup button is added only when a restore is offered.
    if (page.offers_restore) gtk_dialog_add_button(GTK_DIALOG(dialog), kChooseBackup, GTK_RESPONSE_ACCEPT);

    auto* box = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12));
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    add_label(box, page.heading, true);
    add_label(box, page.message, false);
    // Isolated left to right, so the path's slashes stay where they are among the Persian words.
    const std::string folder_text = data_folder ? "\u2066" + data_folder->string() + "\u2069" : "نامعلوم";
    add_label(box, "پوشه دادهها: " + folder_text, false);
    add_label(box, advice_of(page.offers_restore, failure), false);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), GTK_WIDGET(box), TRUE, TRUE, 0);
    // Called after every label is packed, so the whole tree, labels included, is reached.
    set_right_to_left(dialog, nullptr);
    gtk_widget_show_all(dialog);
    // Enter answers the first offer, not a selectable line that would otherwise hold the focus.
    const int first_offer = page.offers_restore ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CLOSE;
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), first_offer));

    // gtk_dialog_run blocks until a response. Closing the window gives a response other than
    // accept, which counts as closing.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response == GTK_RESPONSE_ACCEPT;
}

// The open dialog answers through a callback; the start waits for it here.
std::optional<fs::path> choose_backup() {
    // `answered` records a callback that ran before the loop started, so the loop is never run
    // with no one left to quit it.
    std::optional<fs::path> chosen;
    bool answered = false;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    OpenDialogRequest request{
        .title = "انتخاب نسخه پشتیبان", .filters = {FileFilter{"نسخه پشتیبان", {"db"}}}, .default_path = {}};
    // The callback writes locals by reference; this function returns only after the callback has
    // run.
    show_open_dialog(nullptr, request, [&](std::vector<std::string> paths) {
        // Only the first chosen path is used; an empty list means the choice was cancelled, and
        // nullopt is returned.
        if (!paths.empty()) chosen = paths.front();
        answered = true;
        g_main_loop_quit(loop);
    });
    if (!answered) g_main_loop_run(loop);  // a test's fixed answer arrives at once
    g_main_loop_unref(loop);
    return chosen;
}

}  // namespace

bool offer_way_back(const StartupError& error, const std::optional<fs::path>& data_folder) {
    // A restore is offered only for a shop-file failure and only when the data folder is known.
    const bool restorable = error.failure() == StartupFailure::shop_file && data_folder;
    Page page{heading_of(error.failure()), error.what(), restorable};
    while (ask(page, error.failure(), data_folder)) {
        const std::optional<fs::path> backup = choose_backup();
        // With no backup chosen, the same page is shown again.
        if (!backup) continue;
        try {
            // The backup replaces the data folder's main database, with now_unix_seconds passed in
            // as the clock.
            restore_from_file(main_database_of(*data_folder), *backup, now_unix_seconds);
            // Returning true lets the caller try the start again.
            return true;
        } catch (const CommandError& e) {
            // Only a CommandError is caught here. Its explanation becomes the next page, which
            // still offers a restore because this point is reached only when restorable is true.
            page = Page{kRestoreFailed, explained_failure(e), true};
        }
    }
    // Reached only when the owner closed the dialog without a restore succeeding.
    return false;
}

}  // namespace kilomark::shell
