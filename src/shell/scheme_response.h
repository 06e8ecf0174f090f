#pragma once
// Answers a request of the program's own scheme with a status, a type and a body.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace kilomark::shell {

// Every page is served under this policy: only the program's own origin, plus blob: and data: where
// pages build pictures, fonts and documents in memory. No page uses frames, and a frame is a page the
// shell cannot tell from its own, so none may be loaded, and no page may be framed.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'unsafe-inline'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' blob: data:; "
    "font-src 'self' data:; "
    "media-src 'self' blob: data:; "
    "connect-src 'self'; "
    "worker-src 'self' blob:; "
    "frame-src 'none'; "
    "frame-ancestors 'none'; "
    "object-src 'none'; "
    "base-uri 'self'; "
    "form-action 'none'";

// Takes the bytes; main thread only.
void finish_request(WebKitURISchemeRequest* request, guint status, std::string_view content_type, GBytes* body);
void finish_request_with_text(WebKitURISchemeRequest* request, guint status, std::string_view content_type,
                              std::string text);

}  // namespace kilomark::shell
