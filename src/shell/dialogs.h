#pragma once
// Native open and save dialogs owned by a window. Tests answer them through KILOMARK_TEST_OPEN_PATH and
// KILOMARK_TEST_SAVE_PATH (a path, or "cancel"), since WebDriver cannot reach a native dialog.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell_port.h"

namespace kilomark::shell {

// Main thread. `done` gets the chosen paths, none when the dialog was cancelled.
void show_open_dialog(GtkWindow* owner, const OpenDialogRequest& request,
                      std::function<void(std::vector<std::string>)> done);
void show_save_dialog(GtkWindow* owner, const SaveDialogRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> done);

// A page's file input answers KILOMARK_TEST_OPEN_PATH as the open dialog does; without the setting the
// web view's own GTK chooser runs.
void answer_file_inputs_for_tests(WebKitWebView* view);

}  // namespace kilomark::shell
