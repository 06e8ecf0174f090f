/*
 * Fetches a body over HTTP with libsoup on the calling thread. http_get arms a TimeLimit whose
 * GCancellable goes to both the request and every read. send_following_redirects then sends one
 * GET per address, checks each address with require_secure_address, and leaves the last
 * SoupMessage in the caller's pointer. http_get insists on status 200, checks any Content-Length
 * against max_bytes, and reads the stream in 64 KiB chunks into one vector while reporting
 * progress. Every failure becomes an UpdateError whose text failure_text builds from a sentence,
 * the address and a detail.
 */
#include "http_fetch.h"

#include <libsoup/soup.h>

#include <memory>

#include "network_failure.h"
#include "release_description.h"
#include "time_limit.h"
#include "web_address.h"

namespace kilomark::updater {

namespace {

// Deleter for GObject pointers, so a libsoup object is released on every path out, throws
// included; a null pointer is skipped.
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

// A failure of the network layer: its Persian sentence, then the system's text as detail.
[[noreturn]] void fail(const std::string& url, GError* error) {
    // Takes ownership of the GError so it is freed even though the throw leaves at once; error
    // must not be null.
    const std::unique_ptr<GError, GErrorFree> owned(error);
    throw UpdateError(failure_text(network_failure_sentence(error->domain, error->code), url, error->message));
}

// The address the message was last sent to, after any redirect.
std::string address_of(SoupMessage* message) {
    // Each redirect builds a new message, so the last message's URI is the address that actually
    // answered.
    gchar* text = g_uri_to_string(soup_message_get_uri(message));
    std::string address = text ? text : "";
    g_free(text);
    return address;
}

constexpr const char* kCutShort = "دریافت بهروزرسانی نیمهکاره ماند";
constexpr const char* kTooLarge = "فایل بهروزرسانی از اندازهای که برنامه میپذیرد بزرگتر است";

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kMostRedirects = 5;

bool is_redirect(guint status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Sends the GET and follows redirects itself, so every address on the way is checked before it is used.
GObjectPtr<GInputStream> send_following_redirects(SoupSession* session, std::string url, GCancellable* cancellable,
                                                  GObjectPtr<SoupMessage>& message) {
    // redirects counts the hops already followed, starting at 0, so at most kMostRedirects + 1
    // requests go out.
    for (int redirects = 0;; ++redirects) {
        require_secure_address(url);
        message.reset(soup_message_new(SOUP_METHOD_GET, url.c_str()));
        if (!message) throw UpdateError("نشانی بهروزرسانی معتبر نیست: " + url);
        // libsoup must not follow redirects itself, or a later address would be fetched without
        // passing require_secure_address.
        soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        GError* error = nullptr;
        GObjectPtr<GInputStream> body(soup_session_send(session, message.get(), cancellable, &error));
        if (!body) {
            // A cancelled send means the TimeLimit ran out, so the error is dropped and a null
            // body is returned; http_get reports that as out of time, not as a network failure.
            if (g_cancellable_is_cancelled(cancellable)) g_clear_error(&error);
            if (!error) return body;
            fail(url, error);
        }
        const guint status = soup_message_get_status(message.get());
        if (!is_redirect(status)) return body;
        const char* location =
            soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
        // With no Location, or once five redirects have been followed, the 3xx answer is handed
        // back and http_get rejects it as a status other than 200.
        if (!location || redirects == kMostRedirects) return body;  // answered as the status it is
        // A relative Location such as a bare path keeps the scheme and host of the current
        // address; one that cannot be resolved ends the loop as the cap does.
        gchar* next = g_uri_resolve_relative(url.c_str(), location, G_URI_FLAGS_NONE, nullptr);
        if (!next) return body;
        url = next;
        g_free(next);
    }
}

[[noreturn]] void out_of_time(const FetchLimits& limits) {
    throw UpdateError("پاسخ سرور بهروزرسانی در " + std::to_string(limits.total.count()) + " ثانیه تمام نشد");
}

}  // namespace

std::vector<std::uint8_t> http_get(const std::string& url, const FetchLimits& limits, const FetchProgress& progress) {
    // Started before the request, so the total limit covers connecting, every redirect and the
    // body. Declared first, it is destroyed last, after the stream and the session.
    const TimeLimit time_limit(limits.total);
    // A session of this thread's own, so nothing is shared with the window thread.
    const GObjectPtr<SoupSession> session(soup_session_new_with_options(
        "timeout", limits.read_timeout_seconds, "user-agent", "kilomark-updater", nullptr));
    GObjectPtr<SoupMessage> message;
    const GObjectPtr<GInputStream> body =
        send_following_redirects(session.get(), url, time_limit.cancellable(), message);
    // Only the cancelled path returns a null body, so null here means the total limit passed.
    if (!body) out_of_time(limits);
    const std::string fetched = address_of(message.get());
    const guint status = soup_message_get_status(message.get());
    if (status != SOUP_STATUS_OK) {
        const char* reason = soup_message_get_reason_phrase(message.get());
        throw UpdateError(failure_text(http_status_sentence(status), fetched,
                                       "HTTP " + std::to_string(status) + (reason && *reason ? std::string(" ") + reason : "")));
    }

    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    std::optional<std::uint64_t> length;
    // Only a declared Content-Length is checked up front; bodies without one are checked chunk by
    // chunk below.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
        length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
        if (*length > limits.max_bytes) throw UpdateError(failure_text(kTooLarge, fetched, {}));
    }
    if (progress.started) progress.started(length);

    std::vector<std::uint8_t> data;
    if (length) data.reserve(static_cast<std::size_t>(*length));
    std::vector<std::uint8_t> chunk(kChunk);
    GError* error = nullptr;
    for (;;) {
        const gssize read =
            g_input_stream_read(body.get(), chunk.data(), chunk.size(), time_limit.cancellable(), &error);
        // Cancellation by the TimeLimit also shows up as a failed read. passed() tells it apart
        // from a dropped connection, so the out-of-time sentence is used.
        if (read < 0 && time_limit.passed()) {
            g_clear_error(&error);
            out_of_time(limits);
        }
        if (read < 0) {
            const std::unique_ptr<GError, GErrorFree> owned(error);
            throw UpdateError(failure_text(kCutShort, fetched, error->message));
        }
        if (read == 0) break;
        // Checked before appending, so data never grows past max_bytes; with max_bytes 0, any
        // non-empty body is refused.
        if (data.size() + static_cast<std::size_t>(read) > limits.max_bytes) {
            throw UpdateError(failure_text(kTooLarge, fetched, {}));
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + read);
        if (progress.chunk) progress.chunk(static_cast<std::size_t>(read));
    }
    // Closing can report a late transport error, which goes through the network sentence like a
    // failed send.
    if (!g_input_stream_close(body.get(), nullptr, &error)) fail(fetched, error);
    // A body shorter than its Content-Length still ends cleanly with a read of 0. For example, 600
    // bytes of an announced 1000 give the detail "600 of 1000 bytes".
    if (length && data.size() != *length) {
        throw UpdateError(failure_text(kCutShort, fetched,
                                       std::to_string(data.size()) + " of " + std::to_string(*length) + " bytes"));
    }
    return data;
}

}  // namespace kilomark::updater
