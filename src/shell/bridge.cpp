#include "bridge.h"

#include "printing.h"

#include <string_view>

#include "bridge_script.h"
#include "byte_body.h"
#include "dispatcher.h"
#include "json_args.h"
#include "main_thread.h"
#include "reply_channels.h"
#include "request_body.h"
#include "startup.h"
#include "windows.h"

namespace kilomark::shell {

namespace {

constexpr const char* kOwnOrigin = "app://localhost/";
constexpr const char* kInvokeHandler = "invoke";
constexpr const char* kEmitHandler = "emit";

// The shell operations the pages use; the main window's page may call them, no other page.
constexpr std::string_view kAppVersion = "shell:app_version";
constexpr std::string_view kListen = "shell:listen";
constexpr std::string_view kOpenDialog = "shell:open_dialog";
constexpr std::string_view kRestart = "shell:restart";
constexpr std::string_view kCloseResource = "shell:close_resource";
constexpr std::string_view kEmit = "shell:emit";
constexpr std::string_view kUpdaterCheck = "shell:updater_check";
constexpr std::string_view kUpdaterInstall = "shell:updater_download_and_install";
constexpr std::string_view kPrint = "shell:print";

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

bool shows_own_page(WebKitWebView* view) {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri && g_str_has_prefix(uri, kOwnOrigin);
}

std::string not_allowed(std::string_view operation, const std::string& label) {
    return std::string(operation) + " not allowed on window \"" + label + "\"";
}

std::string text_of(const json& args, const char* key) {
    const auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag_of(const json& args, const char* key) {
    const auto it = args.find(key);
    return it != args.end() && it->is_boolean() && it->get<bool>();
}

OpenDialogRequest read_open_request(const json& args) {
    OpenDialogRequest request;
    request.title = text_of(args, "title");
    request.directory = flag_of(args, "directory");
    request.multiple = flag_of(args, "multiple");
    request.default_path = text_of(args, "defaultPath");
    if (const auto filters = args.find("filters"); filters != args.end() && filters->is_array()) {
        for (const json& filter : *filters) {
            if (!filter.is_object()) continue;
            FileFilter entry{text_of(filter, "name"), {}};
            if (const auto extensions = filter.find("extensions"); extensions != filter.end() && extensions->is_array()) {
                for (const json& extension : *extensions) {
                    if (extension.is_string()) entry.extensions.push_back(extension.get<std::string>());
                }
            }
            request.filters.push_back(std::move(entry));
        }
    }
    return request;
}

}  // namespace

Bridge::Bridge(App& app, GtkShell& windows, std::string version, std::function<void()> restart)
    : app_(app),
      windows_(windows),
      version_(std::move(version)),
      restart_(std::move(restart)),
      updater_(version_, [this](std::string event, std::string payload) {
          run_on_main([this, event = std::move(event), payload = std::move(payload)] { emit_to_pages(event, payload); });
      }) {}

void Bridge::attach(WebKitWebView* view, const std::string& label) {
    pages_.push_back(std::make_unique<Page>(Page{this, view, label}));
    Page* page = pages_.back().get();
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<Page*>(data)->own_page = shows_own_page(view);
                     }),
                     page);
    g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         static_cast<Page*>(data)->view = nullptr;
                     }),
                     page);

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const gchar* own_pages[] = {"app://localhost/*", nullptr};
    const std::string top_frame_script = frame_seal_.script(kInvokeHandler) + bridge_script();
    WebKitUserScript* script =
        webkit_user_script_new(top_frame_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_pages, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    webkit_user_content_manager_register_script_message_handler_with_reply(content, kInvokeHandler, nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kEmitHandler, nullptr);
    g_signal_connect(content, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke_message), page);
    g_signal_connect(content, "script-message-with-reply-received::emit", G_CALLBACK(on_emit_message), page);
}

void Bridge::set_ready() {
    ready_ = true;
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
    if (!page->bridge->frame_seal_.from_main_frame(message)) {
        take_message(message, reply, "name", "args").reply->reject(not_allowed(string_property(message, "name"), page->label));
        return TRUE;
    }
    // A call for a list the page keeps names the version it holds; its answer says what changed.
    std::string name = string_property(message, "name");
    std::optional<HeldList> held;
    if (jsc_value_is_object(message) && jsc_value_object_has_property(message, "version"))
        held = HeldList{name, held_version(string_property(message, "version"))};
    PageMessage call{message_reply_channel(reply, jsc_value_get_context(message), std::move(held)), std::move(name),
                     string_property(message, "args")};
    page->bridge->when_ready([page, call = std::move(call)]() mutable {
        page->bridge->call(*page, call.first, std::move(call.second), call.reply);
    });
    return TRUE;
}

gboolean Bridge::on_emit_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                 gpointer data) {
    auto* page = static_cast<Page*>(data);
    if (!page->bridge->frame_seal_.from_main_frame(message)) {
        take_message(message, reply, "event", "payload").reply->reject(not_allowed(kEmit, page->label));
        return TRUE;
    }
    page->bridge->when_ready([page, event = take_message(message, reply, "event", "payload")] {
        page->bridge->emit_from_page(*page, event.first, event.second, event.reply);
    });
    return TRUE;
}

void Bridge::handle_invoke_request(WebKitURISchemeRequest* request, const std::string& name) {
    auto channel = request_reply_channel(request);
    const Page* page = page_of(webkit_uri_scheme_request_get_web_view(request));
    if (!page) {
        channel->reject(command_not_found(name));
        return;
    }
    read_request_body(request, [this, page, name, channel](std::optional<ByteCall> byte_call, std::string refusal) {
        if (!byte_call) {
            channel->reject(std::move(refusal));
            return;
        }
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
    command_log_.record(name);
    if (!page.own_page) {
        reply->reject(not_allowed(name, page.label));
        return;
    }
    if (name.starts_with(kShellPrefix)) {
        run_shell_operation(page, name, args_json, reply);
        return;
    }
    if (!dispatch_command(app_, CommandCall{name, std::move(args_json), reply, std::move(bytes)})) {
        reply->reject(command_not_found(name));
    }
}

bool Bridge::admits_shell_operations(const Page& page) const {
    return page.label == kMainWindow && page.own_page;
}

void Bridge::run_shell_operation(const Page& page, const std::string& name, const std::string& args_json,
                                 const std::shared_ptr<ReplyChannel>& reply) {
    if (!admits_shell_operations(page)) {
        reply->reject(not_allowed(name, page.label));
        return;
    }
    json args = parse_limited_json(args_json);
    if (!args.is_object()) args = json::object();

    if (name == kAppVersion) {
        reply->resolve(Reply::of(json(version_)));
    } else if (name == kListen) {
        reply->resolve(Reply::null());
    } else if (name == kOpenDialog) {
        const OpenDialogRequest request = read_open_request(args);
        show_open_dialog(windows_.main_window(), request, [reply, multiple = request.multiple](std::vector<std::string> paths) {
            if (paths.empty()) {
                reply->resolve(Reply::null());
            } else if (multiple) {
                reply->resolve(Reply::of(json(paths)));
            } else {
                reply->resolve(Reply::of(json(paths.front())));
            }
        });
    } else if (name == kPrint) {
        print_page(page.view);
        reply->resolve(Reply::null());
    } else if (name == kRestart) {
        reply->resolve(Reply::null());
        run_on_main(restart_);
    } else if (name == kUpdaterCheck) {
        updater_.check(args, reply);
    } else if (name == kUpdaterInstall) {
        updater_.download_and_install(args, reply);
    } else if (name == kCloseResource) {
        // No operation the pages may call hands out a resource, so no identifier is valid.
        reply->reject("resource id " + args.value("rid", json(nullptr)).dump() + " is invalid");
    } else {
        reply->reject(not_allowed(name, page.label));
    }
}

void Bridge::emit_from_page(const Page& page, const std::string& event, const std::string& payload_json,
                            const std::shared_ptr<ReplyChannel>& reply) {
    if (!admits_shell_operations(page)) {
        reply->reject(not_allowed(kEmit, page.label));
        return;
    }
    reply->resolve(Reply::null());
    const bool ignored = event == kAppReadyEvent && app_ready_to_ignore_ > 0;
    if (ignored) --app_ready_to_ignore_;
    if (!ignored) {
        if (const auto found = core_listeners_.find(event); found != core_listeners_.end()) {
            const auto handlers = found->second;  // a handler may add listeners
            for (const auto& handler : handlers) handler();
        }
    }
    emit_to_pages(event, payload_json.empty() ? "null" : payload_json);
}

void Bridge::emit_to_pages(const std::string& event, const std::string& payload_json) {
    const std::string script = event_delivery_script(event, payload_json);
    for (const auto& page : pages_) {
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
