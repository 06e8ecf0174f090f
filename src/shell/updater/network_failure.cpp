/*
 * Turns GLib and HTTP failures into Persian sentences for the owner, then joins each sentence with
 * the address and the system's own text. Errors are grouped first by GError domain and then by
 * GIOError code. Any case not recognised falls back to a general no-connection sentence.
 */
#include "network_failure.h"

#include <gio/gio.h>

namespace kilomark::updater {

namespace {

constexpr const char* kNoConnection = "اتصال به سرور بهروزرسانی برقرار نشد";

}  // namespace

std::string network_failure_sentence(GQuark domain, int code) {
    if (domain == G_RESOLVER_ERROR) return "نام سرور بهروزرسانی پیدا نشد؛ اتصال اینترنت را بررسی کنید";
    if (domain == G_TLS_ERROR) return "اتصال امن به سرور بهروزرسانی برقرار نشد؛ گواهی امنیتی سرور پذیرفته نشد";
    // Any other domain, libsoup's own included, gets the general sentence.
    if (domain != G_IO_ERROR) return kNoConnection;
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return "سرور بهروزرسانی در دسترس نیست؛ اتصال اینترنت را بررسی کنید";
        case G_IO_ERROR_TIMED_OUT:
            return "سرور بهروزرسانی به موقع پاسخ نداد";
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT:
            return "اتصال به سرور بهروزرسانی در میانه کار قطع شد";
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
        case G_IO_ERROR_PROXY_NOT_ALLOWED:
            return "اتصال به سرور بهروزرسانی از راه پراکسی برقرار نشد؛ تنظیمات پراکسی را بررسی کنید";
        default:
            return kNoConnection;
    }
}

std::string http_status_sentence(unsigned status) {
    if (status == 404 || status == 410) return "فایل بهروزرسانی روی سرور پیدا نشد";
    if (status == 401 || status == 403 || status == 407) return "سرور بهروزرسانی اجازه دریافت نداد";
    // 408 and 504 share the sentence used for G_IO_ERROR_TIMED_OUT, since both mean the server
    // answered too late.
    if (status == 408 || status == 504) return "سرور بهروزرسانی به موقع پاسخ نداد";
    if (status >= 500 && status < 600) return "سرور بهروزرسانی دچار خطا است؛ کمی بعد دوباره تلاش کنید";
    return "سرور بهروزرسانی پاسخ نامنتظری داد";
}

std::string failure_text(const std::string& sentence, const std::string& url, const std::string& detail) {
    std::string text = sentence + " (" + url + ")";
    // An empty detail leaves out the colon. With detail "HTTP 503 Service Unavailable" the text
    // ends "(<address>): HTTP 503 Service Unavailable"; without a detail it ends "(<address>)".
    if (!detail.empty()) text += ": " + detail;
    return text;
}

}  // namespace kilomark::updater
