#include "reply_channels.h"

#include <atomic>
#include <string>

#include "answer_once.h"
#include "base/json_args.h"
#include "main_thread.h"
#include "page_text.h"
#include "reply_log.h"
#include "scheme_response.h"

namespace kilomark::shell {

namespace {

constexpr const char* kJsonType = "application/json";
constexpr const char* kErrorType = "text/plain; charset=utf-8";
constexpr guint kCommandFailed = 500;
constexpr const char* kNoAnswer = "the command ended without an answer";

std::string bytes_as_json_array(const std::vector<std::uint8_t>& bytes) { return json(bytes).dump(); }

// The reply as a string of the page's script engine. From a counted buffer, an ASCII text becomes a
// one-byte string in a single copy; from a C string the engine first converts the whole text to two-byte
// characters, several times slower for the reminders (bench/ui/counter.sh's due items).
JSCValue* string_value(JSCContext* context, std::shared_ptr<const std::string> text) {
    using Held = std::shared_ptr<const std::string>;
    auto* held = new Held(std::move(text));
    GBytes* bytes = g_bytes_new_with_free_func((*held)->data(), (*held)->size(),
                                               [](gpointer data) { delete static_cast<Held*>(data); }, held);
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return value;
}

// A channel answered once: a rejection after the answer is dropped, and one never answered is rejected
// with kNoAnswer as it ends.
class AnsweredOnce : public ReplyChannel {
public:
    void reject(std::string error_text) final {
        if (answered_.exchange(true)) return;
        send_error(std::move(error_text));
    }

protected:
    virtual void send_error(std::string error_text) = 0;
    std::atomic<bool> answered_{false};
};

class MessageReplyChannel final : public AnsweredOnce {
public:
    MessageReplyChannel(WebKitScriptMessageReply* reply, JSCContext* context, std::optional<HeldList> held)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(JSC_CONTEXT(g_object_ref(context))),
          held_(std::move(held)) {}
    ~MessageReplyChannel() override { reject(kNoAnswer); }

    void resolve(Reply reply) override {
        // A raw-byte reply that came this way reaches the page as an array of byte values. A long list is
        // packed and the text made ASCII here, on the command's own thread, so the main loop only hands
        // it over.
        answer_once(
            answered_,
            [&] {
                if (reply.is_bytes) return std::make_shared<const std::string>(bytes_as_json_array(reply.bytes));
                if (!held_) return page_text(std::move(reply));
                auto text = list_page_text(std::move(reply), held_->version);
                log_list_reply(held_->command, *text);
                return text;
            },
            [&](std::shared_ptr<const std::string> text) {
                run_on_main([reply = reply_, context = context_, text = std::move(text)]() mutable {
                    JSCValue* value = string_value(context, std::move(text));
                    webkit_script_message_reply_return_value(reply, value);
                    g_object_unref(value);
                    release(reply, context);
                });
            },
            [&](std::string error_text) { send_error(std::move(error_text)); });
    }

private:
    void send_error(std::string error_text) override {
        run_on_main([reply = reply_, context = context_, text = std::move(error_text)] {
            webkit_script_message_reply_return_error_message(reply, text.c_str());
            release(reply, context);
        });
    }

    static void release(WebKitScriptMessageReply* reply, JSCContext* context) {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }

    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    std::optional<HeldList> held_;
};

class RequestReplyChannel final : public AnsweredOnce {
public:
    explicit RequestReplyChannel(WebKitURISchemeRequest* request)
        : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
    ~RequestReplyChannel() override { reject(kNoAnswer); }

    void resolve(Reply reply) override {
        // A reply that left its text to be made has it made here, on the command's own thread.
        answer_once(
            answered_,
            [&] {
                if (!reply.is_bytes) reply.json_text = reply.take_json_text();
                return std::move(reply);
            },
            [&](Reply made) {
                run_on_main([request = request_, reply = std::move(made)]() mutable {
                    if (reply.is_bytes) {
                        auto* bytes = new std::vector<std::uint8_t>(std::move(reply.bytes));
                        GBytes* body = g_bytes_new_with_free_func(
                            bytes->data(), bytes->size(),
                            [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, bytes);
                        finish_request(request, 200,
                                       reply.content_type.empty() ? "application/octet-stream" : reply.content_type, body);
                    } else {
                        finish_request_with_text(request, 200, kJsonType, std::move(reply.json_text));
                    }
                    g_object_unref(request);
                });
            },
            [&](std::string error_text) { send_error(std::move(error_text)); });
    }

private:
    void send_error(std::string error_text) override {
        run_on_main([request = request_, text = std::move(error_text)]() mutable {
            finish_request_with_text(request, kCommandFailed, kErrorType, std::move(text));
            g_object_unref(request);
        });
    }

    WebKitURISchemeRequest* request_;
};

}  // namespace

std::shared_ptr<ReplyChannel> message_reply_channel(WebKitScriptMessageReply* reply, JSCContext* context,
                                                    std::optional<HeldList> held) {
    return std::make_shared<MessageReplyChannel>(reply, context, std::move(held));
}

std::shared_ptr<ReplyChannel> request_reply_channel(WebKitURISchemeRequest* request) {
    return std::make_shared<RequestReplyChannel>(request);
}

}  // namespace kilomark::shell
