#pragma once
// Carries calls from the pages to the core and events both ways. Commands come as script messages, or
// as fetch POSTs to app://localhost/__invoke/<name> (raw-byte replies, large arguments), each with the
// run's key (run_key.h); the shell's own operations and page events are admitted only for the main
// window's page of the program's own origin, and no call at all from a page of another origin, from a
// frame inside a page or from a worker. Nothing is delivered before start-up has finished.
//
// The shell's own operations ("shell:<operation>", src/commands/shell/shell_commands.h) are entries of
// the command table like every command; an unknown "shell:..." name is refused with
// "<name> not allowed on window \"<label>\"".
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/reply.h"
#include "command_log.h"
#include "dispatch/dispatcher.h"
#include "run_key.h"

namespace kilomark::shell {

class Bridge {
public:
    explicit Bridge(App& app);

    // Main thread: joins a page to the bridge (its script and message handlers).
    void attach(WebKitWebView* view, const std::string& label);
    // Delivers every call held back while start-up ran, and every later one at once.
    void set_ready();

    // A core listener of a page event, called on the main thread.
    void listen(const std::string& event, std::function<void()> handler);
    // Sends an event to the listeners of the admitted pages.
    void emit_to_pages(const std::string& event, const std::string& payload_json);

    // The scheme handler's POST to /__invoke/<name>.
    void handle_invoke_request(WebKitURISchemeRequest* request, const std::string& name);

    // Test-only: the first `count` "app-ready" events are not handed to the core's listeners, so a test
    // can look at the windows before the hand-over, or let the splash fallback show the main window.
    void ignore_app_ready(long count) { app_ready_to_ignore_ = count; }

private:
    struct Page {
        Bridge* bridge;
        WebKitWebView* view;
        std::string label;
        // Whether the document the view shows is one of the program's pages. Taken when a load commits:
        // the view's address also changes for a navigation that is then refused, and never comes back.
        bool own_page = false;
    };

    void when_ready(std::function<void()> work);
    void call(const Page& page, const std::string& name, std::string args_json, std::shared_ptr<ReplyChannel> reply,
              ByteArgument bytes = {});
    void emit_from_page(const Page& page, const std::string& event, const std::string& payload_json,
                        const std::shared_ptr<ReplyChannel>& reply);
    bool admits_shell_operations(const Page& page) const;
    const Page* page_of(WebKitWebView* view) const;

    // A script message {first, second} of two texts, with the channel that answers it.
    struct PageMessage {
        std::shared_ptr<ReplyChannel> reply;
        std::string first;
        std::string second;
    };
    static PageMessage take_message(JSCValue* message, WebKitScriptMessageReply* reply, const char* first,
                                    const char* second);
    static gboolean on_invoke_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                      gpointer page);
    static gboolean on_emit_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer page);

    App& app_;
    bool ready_ = false;
    long app_ready_to_ignore_ = 0;
    CommandLog command_log_;
    RunKey run_key_;
    std::vector<std::function<void()>> held_back_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::map<std::string, std::vector<std::function<void()>>> core_listeners_;
};

}  // namespace kilomark::shell
