/*
 * Holds the mutex across each whole attempt. One attempt at a time sleeps and then checks, and the
 * in-memory wrong count is updated under the same lock.
 */
#include "commands/settings/passcode_wait.h"

#include <algorithm>
#include <thread>

namespace kilomark {

namespace {

constexpr int kFreeAttempts = 5;
constexpr std::chrono::seconds kLongestWait{30};

}  // namespace

PasscodeWait::PasscodeWait() : sleep_([](std::chrono::seconds wait) { std::this_thread::sleep_for(wait); }) {}

void PasscodeWait::replace_sleep(Sleep sleep) {
    const std::lock_guard lock(mutex_);
    sleep_ = std::move(sleep);
}

std::chrono::seconds PasscodeWait::wait_after(int wrong) {
    if (wrong < kFreeAttempts) return std::chrono::seconds{0};
    const int doublings = std::min(wrong - kFreeAttempts, 5);  // 2^5 s already passes the longest wait
    // With 5 wrong codes the wait is 1 s and with 7 it is 4 s; from 10 on, 32 s is cut to 30 s.
    return std::min(std::chrono::seconds{1 << doublings}, kLongestWait);
}

bool PasscodeWait::attempt(const std::function<bool()>& check) {
    const std::lock_guard lock(mutex_);
    if (const auto wait = wait_after(wrong_in_a_row_); wait.count() > 0) sleep_(wait);
    const bool right = check();
    wrong_in_a_row_ = right ? 0 : wrong_in_a_row_ + 1;
    return right;
}

}  // namespace kilomark
