/*
 * Reads a scheme request's body without blocking, one chunk at a time, into the room the collector
 * offers, and hands the finished call to `done`. read_request_body picks the collector, from the
 * shared uploads when the byte headers are present, then read_next chains asynchronous reads. The
 * BodyRead is owned by a unique_ptr that is released into each read and taken back in its
 * callback. At the end of the stream, finish asks the collector for the call. Every failure ends
 * the reading with `done` and no call.
 */
#include "request_body.h"

#include <memory>
#include <stdexcept>

namespace kilomark::shell {

namespace {

constexpr const char* kUnreadable = "the request body could not be read";

// Requests are read on the main thread only, so one set of uploads in parts serves every page.
ByteUploads& uploads_in_parts() {
    // Built on first use and kept until the program exits.
    static ByteUploads uploads;
    return uploads;
}

// The state of one body being read; whichever path drops it also drops its reference on the
// stream.
struct BodyRead {
    GInputStream* stream;
    BodyCollector body;
    std::optional<std::string> upload;  // the upload a part belongs to
    RequestBodyDone done;
    ~BodyRead() { g_object_unref(stream); }
};

void finish(std::unique_ptr<BodyRead> read) {
    std::optional<ByteCall> call;
    try {
        // The collector either gives the call or throws invalid_argument, and that exception's
        // text becomes the refusal.
        call = read->body.finish();
    } catch (const std::invalid_argument& e) {
        read->done(std::nullopt, e.what());
        return;
    }
    // A held part's bytes are stored under its upload's name before `done` runs.
    if (call->held) uploads_in_parts().hold(*read->upload, read->body.hold());
    read->done(std::move(call), {});
}

void read_next(std::unique_ptr<BodyRead> read) {
    const std::span<char> room = read->body.room();
    // Taken into locals first because function arguments are evaluated in unspecified order.
    // Reading them through `read` in the argument list could come after read.release().
    GInputStream* stream = read->stream;
    g_input_stream_read_async(
        stream, room.data(), room.size(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Ownership comes back here, and each branch either passes it on or lets it end with
            // this callback.
            std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
            GError* error = nullptr;
            const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
            // A negative count is a failed read; the error is dropped and only kUnreadable is
            // reported.
            if (count < 0) {
                g_clear_error(&error);
                read->done(std::nullopt, kUnreadable);
            } else if (count == 0) {
                finish(std::move(read));
            } else if (!read->body.received(static_cast<std::size_t>(count))) {
                read->done(std::nullopt, *read->body.refusal());
            } else {
                read_next(std::move(read));
            }
        },
        read.release());
}

// The byte form's headers, when the request carries them.
std::optional<ByteHead> byte_head_of(WebKitURISchemeRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    // The headers may be absent, and then the request is treated as having no byte form.
    const char* byte_argument = headers ? soup_message_headers_get_one(headers, kByteArgumentHeader) : nullptr;
    if (!byte_argument) return std::nullopt;
    // read_byte_head may throw invalid_argument, which read_request_body reports before any read.
    return read_byte_head(byte_argument, soup_message_headers_get_one(headers, kArgumentsHeader),
                          soup_message_headers_get_one(headers, kBytePartHeader));
}

}  // namespace

void read_request_body(WebKitURISchemeRequest* request, RequestBodyDone done) {
    std::optional<std::string> upload;
    std::optional<BodyCollector> body;
    try {
        std::optional<ByteHead> head = byte_head_of(request);
        // The upload's name is kept only for a part of an upload.
        if (head && head->part) upload = head->part->upload;
        body.emplace(head ? uploads_in_parts().collector_for(std::move(*head)) : BodyCollector());
    } catch (const std::invalid_argument& e) {
        done(std::nullopt, e.what());  // refused before a byte of the body is read
        return;
    }
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    // An empty stream sends an absent body down the same path, where the first read returns zero
    // and finish runs.
    if (!stream) stream = G_INPUT_STREAM(g_memory_input_stream_new());  // no body: an empty one
    read_next(std::unique_ptr<BodyRead>(new BodyRead{stream, std::move(*body), std::move(upload), std::move(done)}));
}

}  // namespace kilomark::shell
