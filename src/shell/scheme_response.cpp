/*
 * Answers a scheme request from a GBytes body. The response gets a status, the content type, the
 * content security policy and nosniff in its headers. finish_request takes over the caller's
 * reference on the bytes. finish_request_with_text wraps a moved string in GBytes, and the string
 * is deleted when the bytes are freed.
 */
#include "scheme_response.h"

namespace kilomark::shell {

void finish_request(WebKitURISchemeRequest* request, guint status, std::string_view content_type, GBytes* body) {
    const gsize length = g_bytes_get_size(body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    // The memory stream holds its own reference to the bytes, so this function's reference is
    // dropped here.
    g_bytes_unref(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    // The response keeps the stream, so this reference is no longer needed.
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    const std::string type(content_type);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    // Setting the headers discards the content type set above, so it goes into the headers as well.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", type.c_str());
    soup_message_headers_replace(headers, "Content-Security-Policy", kContentSecurityPolicy);
    soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

void finish_request_with_text(WebKitURISchemeRequest* request, guint status, std::string_view content_type,
                              std::string text) {
    // The string lives on the heap for as long as the GBytes does; the free function deletes it.
    auto* held = new std::string(std::move(text));
    GBytes* body = g_bytes_new_with_free_func(held->data(), held->size(),
                                              [](gpointer data) { delete static_cast<std::string*>(data); }, held);
    finish_request(request, status, content_type, body);
}

}  // namespace kilomark::shell
