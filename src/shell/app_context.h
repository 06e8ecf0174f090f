#pragma once
// The fixed description the shell starts from: identity, the two windows and the embedded pages.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets.h"

namespace kilomark::shell {

inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kSplashWindow = "splashscreen";

struct WindowSpec {
    std::string label;
    std::string page;  // a path into the asset set
    int width = 0;
    int height = 0;
    int min_width = 0;  // 0 = no minimum
    int min_height = 0;
    bool resizable = true;
    bool decorated = true;
    bool transparent = false;
    bool skip_taskbar = false;
    bool visible = true;
    bool focus_on_map = true;
};

struct AppContext {
    std::string identifier;
    std::string product_name;
    std::string version;
    std::string description;  // the package's description
    std::vector<WindowSpec> windows;  // splash window first, then the main window
    std::span<const AssetEntry> assets;
};

AppContext build_app_context(std::span<const AssetEntry> assets);

// Builds the context on a thread of its own with an 8 MiB stack and waits for it. Ends the process when
// the thread cannot be made.
AppContext build_app_context_on_large_stack(std::span<const AssetEntry> assets);

}  // namespace kilomark::shell
