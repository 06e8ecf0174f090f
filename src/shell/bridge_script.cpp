#include "bridge_script.h"

#include <stdexcept>
#include <string_view>

#include "assets.h"
#include "base/json_args.h"
#include "dispatch/dispatcher.h"
#include "run_key.h"

namespace kilomark::shell {

namespace {

constexpr std::string_view kBridgeScriptPath = "/bridge.js";
// The page event by which the core's events reach the bridge script's listeners.
constexpr const char* kDeliveryEvent = "kilomark-shell:event";

// The commands whose reply is raw bytes, as the command table marks them.
nlohmann::json bytes_reply_names() {
    nlohmann::json names = nlohmann::json::array();
    for (const CommandEntry& entry : command_table()) {
        if (entry.replies == Replies::bytes) names.push_back(entry.name);
    }
    return names;
}

std::string embedded_bridge_script() {
    for (const AssetEntry& entry : embedded_assets()) {
        if (entry.path != kBridgeScriptPath) continue;
        if (auto bytes = decode_asset(entry)) return std::string(bytes->begin(), bytes->end());
    }
    throw std::runtime_error("the interface build holds no bridge.js");
}

}  // namespace

std::string bridge_script(const std::string& run_key) {
    const nlohmann::json settings = {{"key", run_key},
                                     {"keyProperty", RunKey::kMessageProperty},
                                     {"keyHeader", RunKey::kRequestHeader},
                                     {"bytesReplies", bytes_reply_names()},
                                     {"deliveryEvent", kDeliveryEvent}};
    // The built script reads its settings under this name; the wrapper's parameter gives it to that
    // script alone, never to the page.
    return "((kilomarkBridgeSettings) => {\n" + embedded_bridge_script() + "\n})(" + settings.dump() + ");\n";
}

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
    nlohmann::json payload = kilomark::parse_limited_json(payload_json);
    if (payload.is_discarded()) payload = nullptr;
    const nlohmann::json detail = {{"event", event}, {"payload", std::move(payload)}};
    return std::string("window.dispatchEvent(new CustomEvent('") + kDeliveryEvent + "', {detail: " +
           detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}));";
}

}  // namespace kilomark::shell
