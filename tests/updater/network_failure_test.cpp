// Why an update could not be fetched, as the owner reads it: a Persian sentence for each kind of network
// or server failure, met for real against local servers, with the system's text only after it.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <regex>

#include "update_test_support.h"
#include "updater/http_fetch.h"
#include "updater/network_failure.h"
#include "updater/release_description.h"

namespace kilomark::updater {
namespace {

using namespace testing;

// The expected sentences, shared by the three tests. Several failures share one: kLate covers a
// timeout and HTTP 408 and 504.
constexpr const char* kUnreachable = "سرور بهروزرسانی در دسترس نیست؛ اتصال اینترنت را بررسی کنید";
constexpr const char* kNameUnknown = "نام سرور بهروزرسانی پیدا نشد؛ اتصال اینترنت را بررسی کنید";
constexpr const char* kLate = "سرور بهروزرسانی به موقع پاسخ نداد";
constexpr const char* kNotSecure = "اتصال امن به سرور بهروزرسانی برقرار نشد؛ گواهی امنیتی سرور پذیرفته نشد";
constexpr const char* kBroken = "اتصال به سرور بهروزرسانی در میانه کار قطع شد";
constexpr const char* kProxy = "اتصال به سرور بهروزرسانی از راه پراکسی برقرار نشد؛ تنظیمات پراکسی را بررسی کنید";
constexpr const char* kNoConnection = "اتصال به سرور بهروزرسانی برقرار نشد";
constexpr const char* kMissing = "فایل بهروزرسانی روی سرور پیدا نشد";
constexpr const char* kForbidden = "سرور بهروزرسانی اجازه دریافت نداد";
constexpr const char* kServerFault = "سرور بهروزرسانی دچار خطا است؛ کمی بعد دوباره تلاش کنید";
constexpr const char* kUnexpected = "سرور بهروزرسانی پاسخ نامنتظری داد";
constexpr const char* kCutShort = "دریافت بهروزرسانی نیمهکاره ماند";
constexpr const char* kTooLarge = "فایل بهروزرسانی از اندازهای که برنامه میپذیرد بزرگتر است";

// network_failure_sentence maps a GLib error domain and code to one sentence.
TEST(NetworkFailure, EachKindOfFailureHasItsSentence) {
    struct Case {
        GQuark domain;
        int code;
        const char* want;
    };
    // Domains and codes not listed, including another domain's code 1, fall to kNoConnection.
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, kUnreachable},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, kUnreachable},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, kUnreachable},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, kNameUnknown},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, kNameUnknown},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, kLate},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, kNotSecure},
        {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, kNotSecure},
        {G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, kNotSecure},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, kBroken},
        {G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, kBroken},
        {G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, kBroken},
        {G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, kProxy},
        {G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, kProxy},
        {G_IO_ERROR, G_IO_ERROR_FAILED, kNoConnection},
        {g_quark_from_static_string("some-other-domain"), 1, kNoConnection},
    };
    for (const auto& c : cases) {
        // Prints the domain's name and the code on failure.
        EXPECT_EQ(network_failure_sentence(c.domain, c.code), c.want) << g_quark_to_string(c.domain) << " " << c.code;
    }
}

// http_status_sentence maps an HTTP status to a sentence.
TEST(NetworkFailure, EachAnswerOtherThanOkHasItsSentence) {
    struct Case {
        unsigned status;
        const char* want;
    };
    // 204, 304 and 418 are not errors the code names, so they fall to kUnexpected.
    const Case cases[] = {
        {404, kMissing}, {410, kMissing},   {401, kForbidden}, {403, kForbidden}, {407, kForbidden},
        {408, kLate},    {504, kLate},      {500, kServerFault}, {502, kServerFault}, {503, kServerFault},
        {204, kUnexpected}, {304, kUnexpected}, {418, kUnexpected},
    };
    for (const auto& c : cases) EXPECT_EQ(http_status_sentence(c.status), c.want) << c.status;
}

// A reply that announces `length` bytes of body and sends `body`.
std::string reply(const std::string& status_line, const std::string& body, std::size_t length) {
    // The Content-Length is given separately from the body. This lets cut-short promise 1000 bytes
    // and send 10, and lets too-large announce 2048 bytes with no body.
    return "HTTP/1.1 " + status_line + "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n" + body;
}

// Each case triggers a real failure through http_get against a server or port, then checks the
// resulting text.
TEST(NetworkFailure, RealFailuresAreSaidInPersianWithTheSystemsTextAfter) {
    TempFolder folder;
    // A self-signed certificate that the client has no reason to trust.
    const SelfSignedCertificate certificate(folder.path());
    // One server that answers each path with its own canned reply.
    const AnsweringServer server({{"not-found", reply("404 Not Found", "", 0)},
                                  {"forbidden", reply("403 Forbidden", "", 0)},
                                  {"unavailable", reply("503 Service Unavailable", "", 0)},
                                  {"cut-short", reply("200 OK", "0123456789", 1000)},
                                  {"too-large", reply("200 OK", "", 2048)}});
    // Serves HTTPS with the self-signed certificate, so the fetch fails on the certificate.
    const AnsweringServer untrusted({{"latest.json", reply("200 OK", "{}", 2)}}, certificate.certificate, certificate.key);
    struct Case {
        const char* name;
        std::string url;
        const char* sentence;
        // Must match the whole system text after ": ". An empty pattern means nothing may follow
        // the lead.
        std::string detail;  // a pattern of the system's text
    };
    const Case cases[] = {
        {"nothing listens", unreachable_url(), kUnreachable, ".*[Cc]onnection refused.*"},
        {"no such file", server.url("not-found"), kMissing, "HTTP 404 Not Found"},
        {"refused", server.url("forbidden"), kForbidden, "HTTP 403 Forbidden"},
        {"server fault", server.url("unavailable"), kServerFault, "HTTP 503 Service Unavailable"},
        {"ended early", server.url("cut-short"), kCutShort, ".+"},
        {"larger than accepted", server.url("too-large"), kTooLarge, ""},
        {"certificate nobody trusts", untrusted.https_url("latest.json"), kNotSecure, ".+"},
    };
    for (const auto& c : cases) {
        try {
            // The last limit, 1024, is below the 2048 bytes that too-large announces.
            http_get(c.url, FetchLimits{10, std::chrono::seconds(20), 1024});
            ADD_FAILURE() << c.name << ": fetched";
        } catch (const UpdateError& e) {
            const std::string text = e.what();
            // The lead is the sentence followed by the URL in parentheses.
            const std::string lead = std::string(c.sentence) + " (" + c.url + ")";
            ASSERT_TRUE(text.starts_with(lead)) << c.name << ": " << text;
            const std::string rest = text.substr(lead.size());
            if (c.detail.empty()) {
                // With no detail pattern, the text must end right after the lead.
                EXPECT_EQ(rest, "") << c.name;
            } else {
                ASSERT_TRUE(rest.starts_with(": ")) << c.name << ": " << text;
                // regex_match must match the whole system text, not just a part of it.
                EXPECT_TRUE(std::regex_match(rest.substr(2), std::regex(c.detail))) << c.name << ": " << text;
            }
        }
    }
}

}  // namespace
}  // namespace kilomark::updater
