#include "http_fetch.h"

#include <libsoup/soup.h>

#include <memory>

#include "release_description.h"

namespace kilomark::updater {

namespace {

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

[[noreturn]] void fail(const std::string& what, GError* error) {
    const std::unique_ptr<GError, GErrorFree> owned(error);
    throw UpdateError(what + (error ? std::string(": ") + error->message : std::string()));
}

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::vector<std::uint8_t> http_get(const std::string& url, unsigned timeout_seconds, std::uint64_t max_bytes,
                                   const FetchProgress& progress) {
    // A session of this thread's own, so nothing is shared with the window thread.
    const GObjectPtr<SoupSession> session(soup_session_new_with_options("timeout", timeout_seconds, "user-agent",
                                                                        "kilomark-updater", nullptr));
    const GObjectPtr<SoupMessage> message(soup_message_new(SOUP_METHOD_GET, url.c_str()));
    if (!message) throw UpdateError("not a valid web address: " + url);

    GError* error = nullptr;
    const GObjectPtr<GInputStream> body(soup_session_send(session.get(), message.get(), nullptr, &error));
    if (!body) fail("the update server could not be reached (" + url + ")", error);
    const guint status = soup_message_get_status(message.get());
    if (status != SOUP_STATUS_OK) {
        throw UpdateError("the update server answered " + std::to_string(status) + " for " + url);
    }

    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    std::optional<std::uint64_t> length;
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
        length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
        if (*length > max_bytes) throw UpdateError("the download is larger than the updater accepts");
    }
    if (progress.started) progress.started(length);

    std::vector<std::uint8_t> data;
    if (length) data.reserve(static_cast<std::size_t>(*length));
    std::vector<std::uint8_t> chunk(kChunk);
    for (;;) {
        const gssize read = g_input_stream_read(body.get(), chunk.data(), chunk.size(), nullptr, &error);
        if (read < 0) fail("the download stopped", error);
        if (read == 0) break;
        if (data.size() + static_cast<std::size_t>(read) > max_bytes) {
            throw UpdateError("the download is larger than the updater accepts");
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + read);
        if (progress.chunk) progress.chunk(static_cast<std::size_t>(read));
    }
    if (!g_input_stream_close(body.get(), nullptr, &error)) fail("the download did not end cleanly", error);
    if (length && data.size() != *length) throw UpdateError("the download ended early");
    return data;
}

}  // namespace kilomark::updater
