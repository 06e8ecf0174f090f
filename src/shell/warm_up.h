#pragma once
// The lists the core keeps in memory while the shop is unchanged (the reminders and the lookup lists:
// vehicles, parties, products, accounts) are read once as the program starts, on the worker threads,
// while the web view is still loading the interface; the home page, which asks for all of them as soon
// as it is shown, then gets them from memory.
#include "app/app.h"

namespace kilomark::shell {

void warm_up_kept_lists(App& app);

}  // namespace kilomark::shell
