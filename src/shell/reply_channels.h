#pragma once
// Where a command's answer goes: back to a script message, or to a fetch request of the program's
// scheme. Either may be answered from any thread; WebKit is touched on the main thread only.
#include <webkit2/webkit2.h>

#include <memory>

#include "reply.h"

namespace kilomark::shell {

std::shared_ptr<ReplyChannel> message_reply_channel(WebKitScriptMessageReply* reply, JSCContext* context);
std::shared_ptr<ReplyChannel> request_reply_channel(WebKitURISchemeRequest* request);

}  // namespace kilomark::shell
