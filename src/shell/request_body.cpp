#include "request_body.h"

#include <memory>

namespace kilomark::shell {

namespace {

constexpr gsize kChunk = 4 * 1024 * 1024;

struct BodyRead {
    GInputStream* stream;
    std::string body;
    std::function<void(std::optional<std::string>)> done;
    ~BodyRead() { g_object_unref(stream); }
};

void read_next(std::unique_ptr<BodyRead> read) {
    GInputStream* stream = read->stream;
    g_input_stream_read_bytes_async(
        stream, kChunk, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
            GError* error = nullptr;
            GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
            if (!chunk) {
                g_clear_error(&error);
                read->done(std::nullopt);
                return;
            }
            gsize size = 0;
            const auto* data_bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
            if (size == 0) {
                g_bytes_unref(chunk);
                read->done(std::move(read->body));
                return;
            }
            read->body.append(data_bytes, size);
            g_bytes_unref(chunk);
            read_next(std::move(read));
        },
        read.release());
}

}  // namespace

void read_request_body(WebKitURISchemeRequest* request, std::function<void(std::optional<std::string>)> done) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream) {
        done(std::string());
        return;
    }
    read_next(std::unique_ptr<BodyRead>(new BodyRead{stream, {}, std::move(done)}));
}

}  // namespace kilomark::shell
