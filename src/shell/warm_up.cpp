#include "warm_up.h"

#include <memory>

#include "dispatch/dispatcher.h"
#include "page_text.h"

namespace kilomark::shell {

namespace {

// Nobody waits for these answers: only what the core keeps of them, and the page's text of a kept list,
// matter.
class MadeReady final : public ReplyChannel {
public:
    void resolve(Reply reply) override {
        if (reply.kept_text || reply.kept_rows) page_text(std::move(reply));
    }
    void reject(std::string) override {}
};

}  // namespace

void warm_up_kept_lists(App& app) {
    // What the home page waits for first: the reminders (read for their summary: the home page never
    // takes the whole list), the vehicles and the products; the parties serve only dialogs.
    dispatch_command(app, CommandCall{"get_service_due_summary", R"({"until":0,"first":0})", std::make_shared<MadeReady>()});
    for (const char* name : {"list_vehicles", "list_products", "list_accounts", "list_parties"}) {
        dispatch_command(app, CommandCall{name, "{}", std::make_shared<MadeReady>()});
    }
}

}  // namespace kilomark::shell
