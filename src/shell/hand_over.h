#pragma once
// A start that finds the program already running in this session hands its command line to the running
// copy, which brings its window forward, and ends. The running copy may be unable to answer (stopped,
// or hung): such a start must not wait for it without end.
#include <gio/gio.h>

namespace kilomark::shell {

// Registers `application` on the session bus before it runs. When another copy holds the name, a start
// under automation ends at once with the reason (a WebDriver session needs a program of its own, which
// the running copy cannot be), and any other start is watched: unless its hand-over has been answered
// within a bound, it ends with the reason. Returns once registered; hand_over_answered() ends the watch.
void register_watching_hand_over(GApplication* application, bool automation);

// The running copy has answered (or this start is the running copy).
void hand_over_answered();

}  // namespace kilomark::shell
