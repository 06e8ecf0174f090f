#include "web_context.h"

#include <string>

#include "bridge.h"
#include "scheme_response.h"
#include "start/startup.h"
#include "windows.h"

namespace kilomark::shell {

namespace {

constexpr const char* kScheme = "app";
constexpr const char* kInvokePrefix = "/__invoke/";

void serve_asset(SchemeServer& server, WebKitURISchemeRequest* request, const char* path) {
    const AssetEntry* entry = resolve_asset(server.assets, path ? path : "");
    std::optional<std::vector<std::uint8_t>> bytes;
    if (entry) bytes = decode_asset(*entry);
    if (!bytes) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* held = new std::vector<std::uint8_t>(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(held->data(), held->size(),
                                              [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
                                              held);
    finish_request(request, 200, content_type_for(entry->path), body);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& server = *static_cast<SchemeServer*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (server.bridge && path && method && g_str_equal(method, "POST") && g_str_has_prefix(path, kInvokePrefix)) {
        char* name = g_uri_unescape_string(path + std::char_traits<char>::length(kInvokePrefix), nullptr);
        server.bridge->handle_invoke_request(request, name ? name : "");
        g_free(name);
        return;
    }
    serve_asset(server, request, path);
}

// WebKit gives back what the page no longer uses (its compiled code, its caches, and the script engine's
// old garbage with the elements it still holds) only under memory pressure, by default from 1.5 GB up.
// A busy hour of page changes and dialogs leaves a great deal of it behind. So the web process is checked
// every 30 s, and above this it gives all of that back at once, in one pause of the page. The ceiling
// stays clear of what the ten-year shop's page holds once released after a day of sales, or the check
// would give back (and pause) every 30 s at rest: `bench/ui/memory_with_use.sh` and `bench/ui/clerk_day.sh`
// measure both (bench/README.md, "memory" and "a clerk's day").
constexpr guint kReleaseAboveMegabytes = 150;
constexpr double kCheckEverySeconds = 30;

WebKitMemoryPressureSettings* new_memory_pressure_settings() {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, 2 * kReleaseAboveMegabytes);
    webkit_memory_pressure_settings_set_strict_threshold(settings, 0.5);
    // Below the strict threshold WebKit only empties a few caches, which frees next to nothing: no band for it.
    webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.49);
    webkit_memory_pressure_settings_set_poll_interval(settings, kCheckEverySeconds);
    return settings;
}

WebKitWebContext* new_context(const std::optional<std::filesystem::path>& data_folder) {
    WebKitWebsiteDataManager* manager = nullptr;
    if (data_folder) {
        const std::string data = (*data_folder / "webview").string();
        const std::string cache = (std::filesystem::path(g_get_user_cache_dir()) / kApplicationId).string();
        manager = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                  cache.c_str(), nullptr);
    }
    WebKitMemoryPressureSettings* memory = new_memory_pressure_settings();
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                    "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    if (manager) g_object_unref(manager);
    return context;
}

struct Automation {
    GtkShell& shell;
    std::function<void()> end_program;
};

// Later on the main loop: not from inside the session's finalization.
void end_soon(Automation& automation) {
    g_idle_add_once([](gpointer data) { static_cast<Automation*>(data)->end_program(); }, &automation);
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    auto& automation = *static_cast<Automation*>(data);
    WebKitWebView* view = automation.shell.main_view();
    // Deleting the session closes its pages: the main page's close ends the program, as closing the
    // window does. Its files are let go of before the close is answered, as the driver kills the
    // program it started once the session is gone.
    if (view && !g_object_get_data(G_OBJECT(view), "kilomark-ends-with-session")) {
        g_object_set_data(G_OBJECT(view), "kilomark-ends-with-session", GINT_TO_POINTER(1));
        g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                             static_cast<Automation*>(data)->end_program();
                         }),
                         data);
    }
    return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, kAutomationName);
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
    // The web context lets go of the session once the driver's connection has closed.
    g_object_weak_ref(G_OBJECT(session), [](gpointer data, GObject*) { end_soon(*static_cast<Automation*>(data)); },
                      data);
}

}  // namespace

void enable_automation(WebKitWebContext* context, GtkShell& shell, std::function<void()> end_program) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // Lives as long as the process.
    auto* automation = new Automation{shell, std::move(end_program)};
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), automation);
}

WebKitWebContext* create_web_context(SchemeServer& server, const WebContextOptions& options) {
    WebKitWebContext* context = new_context(options.data_folder);
    webkit_web_context_register_uri_scheme(context, kScheme, on_scheme_request, &server, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    return context;
}

}  // namespace kilomark::shell
