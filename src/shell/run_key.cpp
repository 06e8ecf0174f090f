/*
 * Creates a random UUID for each RunKey and checks whether a script message property or a request
 * header carries exactly that text. A missing, non-string or different value never matches.
 */
#include "run_key.h"

#include <glib.h>

namespace kilomark::shell {

RunKey::RunKey() {
    // g_uuid_string_random returns a newly allocated string, which is copied into key_ and then
    // freed.
    gchar* uuid = g_uuid_string_random();
    key_ = uuid;
    g_free(uuid);
}

bool RunKey::carried_by(JSCValue* message) const {
    // A non-object message cannot carry the key.
    if (!jsc_value_is_object(message)) return false;
    JSCValue* value = jsc_value_object_get_property(message, kMessageProperty);
    bool carried = false;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        carried = key_ == text;
        g_free(text);
    }
    g_object_unref(value);
    return carried;
}

bool RunKey::carried_by(WebKitURISchemeRequest* request) const {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    // Headers may be absent, and a missing header fails the check.
    const char* value = headers ? soup_message_headers_get_one(headers, kRequestHeader) : nullptr;
    return value && key_ == value;
}

}  // namespace kilomark::shell
