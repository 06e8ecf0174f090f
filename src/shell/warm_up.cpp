#include "warm_up.h"

#include <memory>

#include "dispatcher.h"

namespace kilomark::shell {

namespace {

// Nobody waits for these answers: only what the core keeps of them matters.
class Discarded final : public ReplyChannel {
public:
    void resolve(Reply) override {}
    void reject(std::string) override {}
};

}  // namespace

void warm_up_kept_lists(App& app) {
    // The longest first: the reminders and the vehicles are what the home page waits for last.
    for (const char* name : {"list_service_dues", "list_vehicles", "list_parties", "list_products", "list_accounts"}) {
        dispatch_command(app, CommandCall{name, "{}", std::make_shared<Discarded>()});
    }
}

}  // namespace kilomark::shell
