#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "byte_body.h"

namespace kilomark::shell {

// Reads a scheme request's whole body without blocking the main loop, as byte_body.h describes: each
// read lands where the body is kept, the byte form's bytes in one buffer of their announced size. `done`
// runs on the main thread with the call, or with no call and the refusal's text when the body could not
// be read or broke its form (then reading stops at once).
using RequestBodyDone = std::function<void(std::optional<ByteCall> call, std::string refusal)>;
void read_request_body(WebKitURISchemeRequest* request, RequestBodyDone done);

}  // namespace kilomark::shell
