#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace kilomark::shell {

// Reads a scheme request's whole body without blocking the main loop; `done` runs on the main thread
// with the body (empty when there is none), or no value when reading failed.
void read_request_body(WebKitURISchemeRequest* request, std::function<void(std::optional<std::string>)> done);

}  // namespace kilomark::shell
