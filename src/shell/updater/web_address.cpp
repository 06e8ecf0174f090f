/*
 * Lets an address through when GLib parses it as https with a host, or as http to a loopback name;
 * anything else throws.
 */
#include "web_address.h"

#include <glib.h>

#include <memory>

#include "release_description.h"

namespace kilomark::updater {

namespace {

bool is_loopback(std::string_view host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

}  // namespace

void require_secure_address(const std::string& url) {
    const std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr),
                                                            &g_uri_unref);
    // An unparsable address leaves uri null, so scheme and host stay null and the address reaches
    // the throw.
    const char* scheme = uri ? g_uri_get_scheme(uri.get()) : nullptr;
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    if (scheme && host && *host) {
        if (g_ascii_strcasecmp(scheme, "https") == 0) return;
        if (g_ascii_strcasecmp(scheme, "http") == 0 && is_loopback(host)) return;
    }
    throw UpdateError("نشانی بهروزرسانی امن نیست و استفاده نشد (فقط https پذیرفته میشود): " + url);
}

}  // namespace kilomark::updater
