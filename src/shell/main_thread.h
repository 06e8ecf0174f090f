#pragma once
// WebKit and GTK objects are touched only on the main thread; other threads hand their work over here.
#include <functional>

namespace kilomark::shell {

// Runs `work` on the main thread: at once when called there, else queued to the main loop.
void run_on_main(std::function<void()> work);
bool on_main_thread();

}  // namespace kilomark::shell
