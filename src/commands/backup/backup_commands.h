#pragma once
// Safekeeping commands: a backup on request and restoring a backup file.
#include "app.h"
#include "args.h"
#include "reply.h"

namespace kilomark {

Reply run_backup_now(const Args& args, App& app);
Reply restore_backup(const Args& args, App& app);

}  // namespace kilomark
