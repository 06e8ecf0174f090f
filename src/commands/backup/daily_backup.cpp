#include "commands/backup/daily_backup.h"

namespace kilomark {

// The daily backup itself is not written yet; start-up already calls this hook in its place.
void start_daily_backup(App&) {}

}  // namespace kilomark
