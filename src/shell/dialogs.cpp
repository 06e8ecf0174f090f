/*
 * Opens GTK native file choosers for open and save requests and passes the chosen paths to a
 * callback once the dialog responds, or at once when a test setting supplies the answer. Both
 * entry points check test_answer first. Otherwise they build a GtkFileChooserNative, add
 * case-insensitive filters and hand it to run_native, which keeps the callback until the response
 * signal fires. The same open setting also answers a page's file input through the web view's
 * run-file-chooser signal.
 */
#include "dialogs.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "app/test_settings.h"

namespace kilomark::shell {

namespace {

constexpr const char* kCancelAnswer = "cancel";

// A test's fixed answer: none when the variable is unset, an empty list for "cancel".
std::optional<std::vector<std::string>> test_answer(const char* variable) {
    const char* value = test_setting(variable);
    if (!value) return std::nullopt;
    // The comparison is exact and case-sensitive, so "Cancel" is taken as a path.
    if (std::string(value) == kCancelAnswer) return std::vector<std::string>{};
    // A setting yields one path only, so a test cannot pick several files even when the dialog
    // allows it.
    return std::vector<std::string>{value};
}

// "*.db" matching any letter case, since GTK 3 patterns are case-sensitive.
std::string case_insensitive_pattern(const std::string& extension) {
    std::string pattern = "*.";
    // Each letter becomes a bracket pair of both cases and other characters stay as they are: "db"
    // gives "*.[dD][bB]", "7z" gives "*.7[zZ]".
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const std::string& extension : filter.extensions) {
            gtk_file_filter_add_pattern(gtk_filter, case_insensitive_pattern(extension).c_str());
        }
        gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
    }
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    // The list and each string in it are handed over, so each string is freed after copying and
    // the list after the loop.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
        g_free(item->data);
    }
    g_slist_free(files);
    return paths;
}

using Answer = std::function<void(std::vector<std::string>)>;

void run_native(GtkFileChooserNative* native, Answer done) {
    // The callback stays on the heap until the response handler takes it back into a unique_ptr,
    // which frees it after the call.
    auto* held = new Answer(std::move(done));
    g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                         std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
                         std::vector<std::string> paths;
                         // Any response other than accept, closing included, leaves the list
                         // empty, which callers read as a cancel.
                         if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
                         // The paths are read before this unref drops the reference from
                         // gtk_file_chooser_native_new, which may destroy the chooser.
                         g_object_unref(dialog);
                         (*answer)(std::move(paths));
                     }),
                     held);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// A page's file input under a test setting: the setting's path, or a cancel; else the default chooser.
gboolean answer_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
    auto answer = test_answer("KILOMARK_TEST_OPEN_PATH");
    // Returning FALSE leaves the request to WebKit's default handler and its own chooser.
    if (!answer) return FALSE;
    if (answer->empty()) {
        webkit_file_chooser_request_cancel(request);
        return TRUE;
    }
    // The array is null-terminated, and the string it points to lives in answer until this
    // function returns.
    const gchar* files[] = {answer->front().c_str(), nullptr};
    webkit_file_chooser_request_select_files(request, files);
    return TRUE;
}

}  // namespace

void show_open_dialog(GtkWindow* owner, const OpenDialogRequest& request,
                      std::function<void(std::vector<std::string>)> done) {
    // Under the test setting no dialog opens, and done runs before this function returns.
    if (auto answer = test_answer("KILOMARK_TEST_OPEN_PATH")) {
        done(std::move(*answer));
        return;
    }
    const auto action = request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(), owner, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple);
    if (!request.default_path.empty()) {
        const std::filesystem::path path(request.default_path);
        std::error_code ec;
        // The error_code overload does not throw; a path that is missing or cannot be checked is
        // set as a file name instead.
        if (std::filesystem::is_directory(path, ec)) {
            gtk_file_chooser_set_current_folder(chooser, path.c_str());
        } else {
            gtk_file_chooser_set_filename(chooser, path.c_str());
        }
    }
    if (!request.directory) add_filters(chooser, request.filters);
    run_native(native, std::move(done));
}

void show_save_dialog(GtkWindow* owner, const SaveDialogRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> done) {
    // Adapts the path list to the save callback: the first path, or nullopt on a cancel.
    auto finish = [done = std::move(done)](std::vector<std::string> paths) {
        if (paths.empty()) {
            done(std::nullopt);
        } else {
            done(std::filesystem::path(paths.front()));
        }
    };
    if (auto answer = test_answer("KILOMARK_TEST_SAVE_PATH")) {
        finish(std::move(*answer));
        return;
    }
    GtkFileChooserNative* native = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                               owner, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    // GTK asks before replacing an existing file, so a path arrives only after the user agreed.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.default_folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.default_folder.c_str());
    if (!request.default_name.empty()) gtk_file_chooser_set_current_name(chooser, request.default_name.c_str());
    add_filters(chooser, request.filters);
    run_native(native, std::move(finish));
}

void answer_file_inputs_for_tests(WebKitWebView* view) {
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(answer_file_chooser), nullptr);
}

}  // namespace kilomark::shell
