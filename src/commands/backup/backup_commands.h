#pragma once
// Safekeeping commands: a backup on request and restoring a backup file.
#include "app/app.h"
#include "args/args.h"
#include "base/reply.h"

namespace kilomark {

Reply run_backup_now(const Args& args, App& app);
Reply restore_backup(const Args& args, App& app);
// The running restore's stage and pages (restore_progress.h), for the page's restore dialog.
Reply get_restore_progress(const Args& args, App& app);

}  // namespace kilomark
