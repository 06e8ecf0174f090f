#pragma once
// Which frame a script message came from. WebKit hands the message handlers to every frame of a page and
// tells the handler nothing about the sender, so the top frame alone is given a key, in a script that
// runs before the page's own, and its handlers stamp each message with it. A message without the key
// came from a frame and is refused.
#include <webkit2/webkit2.h>

#include <string>

namespace kilomark::shell {

class FrameSeal {
public:
    FrameSeal();  // a fresh random key for this run

    // The script for the top frame that stamps every message of its handlers; `handler` names one of them.
    std::string script(const char* handler) const;
    // Whether `message` carries the key.
    bool from_main_frame(JSCValue* message) const;

private:
    std::string key_;
};

}  // namespace kilomark::shell
