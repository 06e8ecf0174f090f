#pragma once
// A seam for the crash test: the long file work (backups, restores, the sample swap) names each step
// it has just finished, and a test program may stop there. The program itself never sets a hook.

namespace kilomark {

using StepHook = void (*)(const char* step);

void set_step_hook(StepHook hook) noexcept;
// Calls the hook, when one is set, with the name of the step just finished.
void reached_step(const char* step) noexcept;

}  // namespace kilomark
