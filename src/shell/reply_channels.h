#pragma once
// Where a command's answer goes: back to a script message, or to a fetch request of the program's
// scheme. Either may be answered from any thread; WebKit is touched on the main thread only.
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "base/reply.h"
#include "kept/kept_versions.h"

namespace kilomark::shell {

// A call for a list the page keeps: the command, and the version of the list the page holds.
struct HeldList {
    std::string command;
    ListVersion version = 0;
};

// With `held`, the reply is sent as page_text.h's list_page_text makes it.
std::shared_ptr<ReplyChannel> message_reply_channel(WebKitScriptMessageReply* reply, JSCContext* context,
                                                    std::optional<HeldList> held = std::nullopt);
std::shared_ptr<ReplyChannel> request_reply_channel(WebKitURISchemeRequest* request);

}  // namespace kilomark::shell
