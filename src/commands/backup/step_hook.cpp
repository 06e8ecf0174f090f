/*
 * Keeps one process-wide hook in an atomic, so setting and calling it need no lock.
 */
#include "commands/backup/step_hook.h"

#include <atomic>

namespace kilomark {

namespace {
std::atomic<StepHook> installed_hook{nullptr};
}

void set_step_hook(StepHook hook) noexcept { installed_hook.store(hook); }

void reached_step(const char* step) noexcept {
    if (const StepHook hook = installed_hook.load()) hook(step);
}

}  // namespace kilomark
