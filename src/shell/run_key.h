#pragma once
// The run's key: a fresh random text that every route into the core requires. WebKit hands the message
// handlers to every frame of a page and tells the handler nothing about the sender, and a fetch to
// app://localhost/__invoke/<name> can come from any frame or worker; so the page's bridge script alone,
// placed in the top frame before the page's own scripts run, is given the key, and adds it to each of
// its script messages (as a property) and fetches (as a header). A call without the key is refused and
// runs nothing.
#include <webkit2/webkit2.h>

#include <string>

namespace kilomark::shell {

class RunKey {
public:
    RunKey();

    // What the bridge script is given: the key, and where it puts it.
    const std::string& text() const { return key_; }
    static constexpr const char* kMessageProperty = "mainFrame";
    static constexpr const char* kRequestHeader = "Kilomark-Key";

    bool carried_by(JSCValue* message) const;
    bool carried_by(WebKitURISchemeRequest* request) const;

private:
    std::string key_;
};

}  // namespace kilomark::shell
