#pragma once
// Slows down guessing the settings passcode: after five wrong codes in a row each further attempt waits
// before it is checked, 1 s, then 2 s, 4 s and so on up to 30 s; a right code ends the wait.
#include <chrono>
#include <functional>
#include <mutex>

namespace kilomark {

class PasscodeWait {
public:
    using Sleep = std::function<void(std::chrono::seconds)>;

    PasscodeWait();
    // Tests pass a sleep that only records how long it was asked to wait.
    explicit PasscodeWait(Sleep sleep) : sleep_(std::move(sleep)) {}
    void replace_sleep(Sleep sleep);

    // Waits as the wrong codes so far require, then answers check(); one attempt at a time, so attempts
    // sent together cannot share one wait.
    bool attempt(const std::function<bool()>& check);
    // The wait before an attempt that follows `wrong` wrong codes in a row.
    static std::chrono::seconds wait_after(int wrong);

private:
    Sleep sleep_;
    std::mutex mutex_;
    int wrong_in_a_row_ = 0;
};

}  // namespace kilomark
