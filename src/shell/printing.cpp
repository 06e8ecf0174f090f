#include "printing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/test_settings.h"

namespace kilomark::shell {

namespace {

constexpr const char* kTestPrintPath = "KILOMARK_TEST_PRINT_PATH";

GtkPageSetup* a4_portrait() {
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
    return setup;
}

// Prints to a PDF file without a dialog (tests). The file appears at `path` only once it is whole.
void print_to_file(WebKitPrintOperation* operation, const std::string& path) {
    const std::string partial = path + ".part";
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(partial.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    // A4 on the settings too, so the printer's paper agrees with the page setup. (How far a page
    // reaches is the print style's business: see the print sheet's width there.)
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_print_settings_set_paper_size(settings, a4);
    gtk_paper_size_free(a4);
    gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    GtkPageSetup* setup = a4_portrait();
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);

    auto* target = new std::string(path);
    g_signal_connect_data(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                              const auto* file = static_cast<std::string*>(data);
                              std::rename((*file + ".part").c_str(), file->c_str());
                          }),
                          target, +[](gpointer data, GClosure*) { delete static_cast<std::string*>(data); },
                          GConnectFlags(0));
    webkit_print_operation_print(operation);
}

// Returns false when nothing will be printed (the dialog was cancelled), true once printing runs.
bool print(WebKitWebView* view, WebKitPrintOperation* operation) {
    if (const char* path = test_setting(kTestPrintPath)) {
        print_to_file(operation, path);
        return true;
    }
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* owner = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    GtkPageSetup* setup = a4_portrait();
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);
    return webkit_print_operation_run_dialog(operation, owner) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT;
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) {
    print(view, operation);
    return TRUE;
}

}  // namespace

void handle_printing(WebKitWebView* view) { g_signal_connect(view, "print", G_CALLBACK(on_print), nullptr); }

void print_page(WebKitWebView* view) {
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    // Ours until the print has finished (or was never started).
    g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* done, gpointer) {
                         g_object_unref(done);
                     }),
                     nullptr);
    if (!print(view, operation)) g_object_unref(operation);
}

}  // namespace kilomark::shell
