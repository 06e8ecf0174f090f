#pragma once
// The one web context both windows share: the program's own scheme, one persistent website data store
// under the data folder, and (for tests) WebDriver automation.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "assets.h"

namespace kilomark::shell {

class Bridge;
class GtkShell;

// Serves app://localhost/...: the embedded pages, and POSTs to /__invoke/<name> for the bridge.
struct SchemeServer {
    std::span<const AssetEntry> assets;
    Bridge* bridge = nullptr;  // set before any page loads
};

struct WebContextOptions {
    std::optional<std::filesystem::path> data_folder;  // none: the web view's defaults
};

// The name WebDriver asks for as browserName.
inline constexpr const char* kAutomationName = "kilomark";

WebKitWebContext* create_web_context(SchemeServer& server, const WebContextOptions& options);

// Test-only (--automation): lets WebDriver start a session that drives the main window's page. Called
// before the windows are made. The program lives as long as its session: `end_program` runs on the main
// thread when the session ends, however it ends, whether the driver closes the main page (a session
// deleted) or its connection closes (a driver that ended or was killed, which never ends the program
// itself).
void enable_automation(WebKitWebContext* context, GtkShell& shell, std::function<void()> end_program);

}  // namespace kilomark::shell
