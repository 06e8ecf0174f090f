#pragma once
#include "app/app.h"

namespace kilomark {

// Starts the daily backup thread; the setup hook calls it last, once the shared state is published.
// The thread is never joined and ends with the process.
void start_daily_backup(App& app);

}  // namespace kilomark
