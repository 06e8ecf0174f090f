#pragma once
#include "app.h"

namespace kilomark {

// Starts the daily backup thread; the setup hook calls it last, nobody waits for the thread.
void start_daily_backup(App& app);

}  // namespace kilomark
