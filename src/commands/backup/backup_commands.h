#pragma once
// Safekeeping commands: a backup on request.
#include "app.h"
#include "args.h"
#include "reply.h"

namespace kilomark {

Reply run_backup_now(const Args& args, App& app);

}  // namespace kilomark
