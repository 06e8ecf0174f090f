/*
 * Connects web views to the command dispatcher. attach makes a Page for each view, tracks whether
 * each committed load shows the program's own origin, injects the bridge script carrying the run
 * key, and registers the invoke and emit handlers. Script messages and fetch calls both check the
 * run key first, then wait in when_ready until set_ready. call and emit_from_page then check the
 * page's origin and window label before dispatching or notifying listeners. Pages are never
 * removed; a destroyed view only clears its pointer.
 */
#include "bridge.h"

#include <string_view>

#include "base/json_args.h"
#include "bridge_script.h"
#include "byte_body.h"
#include "dispatch/dispatcher.h"
#include "main_thread.h"
#include "reply_channels.h"
#include "request_body.h"
#include "start/startup.h"
#include "windows.h"

namespace kilomark::shell {

namespace {

constexpr const char* kOwnOrigin = "app://localhost/";
constexpr const char* kInvokeHandler = "invoke";
constexpr const char* kEmitHandler = "emit";

constexpr std::string_view kEmit = "shell:emit";

// Returns an empty string when the message is not an object or the property is not a string. The
// property value is released on both paths.
std::string string_property(JSCValue* object, const char* name) {
    std::string out;
    if (!jsc_value_is_object(object)) return out;
    JSCValue* value = jsc_value_object_get_property(object, name);
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        out = text;
        g_free(text);
    }
    g_object_unref(value);
    return out;
}

// A null view or a view with no address counts as showing a foreign page.
bool shows_own_page(WebKitWebView* view) {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri && g_str_has_prefix(uri, kOwnOrigin);
}

std::string not_allowed(std::string_view operation, const std::string& label) {
    return std::string(operation) + " not allowed on window \"" + label + "\"";
}

}  // namespace

Bridge::Bridge(App& app) : app_(app) {}

void Bridge::attach(WebKitWebView* view, const std::string& label) {
    // Each Page is held by unique_ptr so its address stays fixed while pages_ grows, because the
    // signal handlers and queued work keep raw pointers to it.
    pages_.push_back(std::make_unique<Page>(Page{this, view, label}));
    Page* page = pages_.back().get();
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<Page*>(data)->own_page = shows_own_page(view);
                     }),
                     page);
    g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         // Clearing the pointer stops emit_to_pages and page_of from touching a
                         // destroyed widget.
                         static_cast<Page*>(data)->view = nullptr;
                     }),
                     page);

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    // The script goes only into the top frame of own-origin pages, at document start. Frames and
    // pages from other origins never receive the run key.
    const gchar* own_pages[] = {"app://localhost/*", nullptr};
    const std::string top_frame_script = bridge_script(run_key_.text());
    WebKitUserScript* script =
        webkit_user_script_new(top_frame_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    // These are registered with reply, so every message carries a reply object that must be
    // answered.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kInvokeHandler, nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kEmitHandler, nullptr);
    g_signal_connect(content, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke_message), page);
    g_signal_connect(content, "script-message-with-reply-received::emit", G_CALLBACK(on_emit_message), page);
}

void Bridge::set_ready() {
    ready_ = true;
    // held_back_ is emptied before the work runs. Since ready_ is already true, any when_ready
    // call made during that work runs at once, and the held calls run in the order they arrived.
    for (auto& work : std::exchange(held_back_, {})) work();
}

void Bridge::when_ready(std::function<void()> work) {
    if (ready_) {
        work();
    } else {
        held_back_.push_back(std::move(work));
    }
}

void Bridge::listen(const std::string& event, std::function<void()> handler) {
    core_listeners_[event].push_back(std::move(handler));
}

Bridge::PageMessage Bridge::take_message(JSCValue* message, WebKitScriptMessageReply* reply, const char* first,
                                         const char* second) {
    return PageMessage{message_reply_channel(reply, jsc_value_get_context(message)), string_property(message, first),
                       string_property(message, second)};
}

gboolean Bridge::on_invoke_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                   gpointer data) {
    auto* page = static_cast<Page*>(data);
    if (!page->bridge->run_key_.carried_by(message)) {
        // A message without the key is refused at once, even before start-up ends, using the
        // window's label.
        take_message(message, reply, "name", "args").reply->reject(not_allowed(string_property(message, "name"), page->label));
        return TRUE;
    }
    // A call for a list the page keeps names the version it holds; its answer says what changed.
    std::string name = string_property(message, "name");
    std::optional<HeldList> held;
    // A "version" property means the page keeps this list. The reply channel uses it to answer
    // with what changed.
    if (jsc_value_is_object(message) && jsc_value_object_has_property(message, "version"))
        held = HeldList{name, held_version(string_property(message, "version"))};
    PageMessage call{message_reply_channel(reply, jsc_value_get_context(message), std::move(held)), std::move(name),
                     string_property(message, "args")};
    // The call is deferred until ready. The lambda is mutable so that the arguments can be moved
    // into call.
    page->bridge->when_ready([page, call = std::move(call)]() mutable {
        page->bridge->call(*page, call.first, std::move(call.second), call.reply);
    });
    return TRUE;
}

gboolean Bridge::on_emit_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                 gpointer data) {
    auto* page = static_cast<Page*>(data);
    if (!page->bridge->run_key_.carried_by(message)) {
        take_message(message, reply, "event", "payload").reply->reject(not_allowed(kEmit, page->label));
        return TRUE;
    }
    page->bridge->when_ready([page, event = take_message(message, reply, "event", "payload")] {
        page->bridge->emit_from_page(*page, event.first, event.second, event.reply);
    });
    return TRUE;
}

void Bridge::handle_invoke_request(WebKitURISchemeRequest* request, const std::string& name) {
    // The channel is made first, so every path below answers the request.
    auto channel = request_reply_channel(request);
    const Page* page = page_of(webkit_uri_scheme_request_get_web_view(request));
    // A view that was never attached has no label, so its request is answered as an unknown
    // command.
    if (!page) {
        channel->reject(command_not_found(name));
        return;
    }
    if (!run_key_.carried_by(request)) {  // a frame's or a worker's fetch, or a page script's own
        channel->reject(not_allowed(name, page->label));
        return;
    }
    read_request_body(request, [this, page, name, channel](std::optional<ByteCall> byte_call, std::string refusal) {
        if (!byte_call) {
            channel->reject(std::move(refusal));
            return;
        }
        // A partial upload is answered with null right away. Only the final part reaches the
        // dispatcher.
        if (byte_call->held) {  // a part of the bytes, kept until the last part runs the command
            channel->resolve(Reply::null());
            return;
        }
        when_ready([this, page, name, byte_call = std::move(*byte_call), channel]() mutable {
            call(*page, name, std::move(byte_call.args_json), channel, std::move(byte_call.bytes));
        });
    });
}

void Bridge::call(const Page& page, const std::string& name, std::string args_json,
                  std::shared_ptr<ReplyChannel> reply, ByteArgument bytes) {
    // Names are logged before any check, so refused calls are recorded too.
    command_log_.record(name);
    const bool shell_operation = name.starts_with(kShellPrefix);
    // Every command needs an own-origin page, and "shell:" names also need the main window.
    if (!page.own_page || (shell_operation && !admits_shell_operations(page))) {
        reply->reject(not_allowed(name, page.label));
        return;
    }
    if (!dispatch_command(app_, CommandCall{name, std::move(args_json), reply, std::move(bytes)})) {
        // dispatch_command returns false for a name with no table entry. A "shell:" name is then
        // answered as not allowed rather than as not found.
        reply->reject(shell_operation ? not_allowed(name, page.label) : command_not_found(name));
    }
}

bool Bridge::admits_shell_operations(const Page& page) const {
    return page.label == kMainWindow && page.own_page;
}

void Bridge::emit_from_page(const Page& page, const std::string& event, const std::string& payload_json,
                            const std::shared_ptr<ReplyChannel>& reply) {
    if (!admits_shell_operations(page)) {
        reply->reject(not_allowed(kEmit, page.label));
        return;
    }
    // The page's emit is resolved before the listeners run, so it does not wait for them.
    reply->resolve(Reply::null());
    // Example: after ignore_app_ready(2), the first two "app-ready" events skip the core listeners
    // and the third reaches them. Ignored events are still broadcast to the pages.
    const bool ignored = event == kAppReadyEvent && app_ready_to_ignore_ > 0;
    if (ignored) --app_ready_to_ignore_;
    if (!ignored) {
        if (const auto found = core_listeners_.find(event); found != core_listeners_.end()) {
            const auto handlers = found->second;  // a handler may add listeners
            for (const auto& handler : handlers) handler();
        }
    }
    // An empty payload is delivered as JSON null.
    emit_to_pages(event, payload_json.empty() ? "null" : payload_json);
}

void Bridge::emit_to_pages(const std::string& event, const std::string& payload_json) {
    const std::string script = event_delivery_script(event, payload_json);
    for (const auto& page : pages_) {
        // Only live views that pass the same check as shell operations receive events.
        if (!page->view || !admits_shell_operations(*page)) continue;
        webkit_web_view_evaluate_javascript(page->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    }
}

const Bridge::Page* Bridge::page_of(WebKitWebView* view) const {
    if (!view) return nullptr;
    for (const auto& page : pages_) {
        if (page->view == view) return page.get();
    }
    return nullptr;
}

}  // namespace kilomark::shell
