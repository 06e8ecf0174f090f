#include "app/passcode_wait.h"

#include <algorithm>

namespace kilomark {

namespace {

constexpr int kFreeAttempts = 5;
constexpr std::chrono::seconds kLongestWait{30};

}  // namespace

PasscodeWait::PasscodeWait(Schedule schedule, Clock clock) : schedule_(std::move(schedule)), clock_(std::move(clock)) {}

void PasscodeWait::replace_timing(Schedule schedule, Clock clock) {
    const std::lock_guard lock(mutex_);
    schedule_ = std::move(schedule);
    clock_ = std::move(clock);
}

std::int64_t PasscodeWait::now() const {
    const std::lock_guard lock(mutex_);
    return clock_();
}

std::chrono::seconds PasscodeWait::wait_after(int wrong) {
    if (wrong < kFreeAttempts) return std::chrono::seconds{0};
    const int doublings = std::min(wrong - kFreeAttempts, 5);  // 2^5 s already passes the longest wait
    return std::min(std::chrono::seconds{1 << doublings}, kLongestWait);
}

std::chrono::milliseconds PasscodeWait::wait_left(const WrongCodes& wrong, std::int64_t now) {
    const std::chrono::milliseconds wait = wait_after(wrong.in_a_row);
    // A clock set back since the last wrong code leaves the whole wait, never more.
    const std::chrono::milliseconds passed{std::max<std::int64_t>(now - wrong.last_at, 0)};
    return std::max(wait - passed, std::chrono::milliseconds{0});
}

void PasscodeWait::enqueue(Attempt attempt) {
    {
        const std::lock_guard lock(mutex_);
        if (closed_) return;
        queue_.push_back(std::move(attempt));
        if (running_) return;
        running_ = true;
    }
    run_from_first();
}

// Checks the queued attempts in order while none has a wait left; the first that has one is handed to
// a timer, which goes on from there.
void PasscodeWait::run_from_first() {
    for (;;) {
        std::function<WrongCodes()> wrong_so_far;
        Schedule schedule;
        std::int64_t now = 0;
        std::uint64_t turn = 0;
        {
            const std::lock_guard lock(mutex_);
            wrong_so_far = queue_.front().wrong_so_far;
            schedule = schedule_;
            now = clock_();
            turn = ++begun_;
        }
        std::chrono::milliseconds wait{0};
        try {
            wait = wait_left(wrong_so_far(), now);
        } catch (...) {
            // The shop cannot be read: the check meets the same failure and answers it.
        }
        if (wait.count() > 0) {
            auto cancel = schedule(wait, [this] {
                if (check_first()) run_from_first();
            });
            const std::lock_guard lock(mutex_);
            if (finished_ < turn) cancel_ = std::move(cancel);
            return;
        }
        if (!check_first()) return;
    }
}

bool PasscodeWait::check_first() {
    Attempt first;
    {
        const std::lock_guard lock(mutex_);
        if (closed_) return false;
        first = std::move(queue_.front());
        queue_.pop_front();
        ++finished_;
        cancel_ = nullptr;
    }
    first.check();
    const std::lock_guard lock(mutex_);
    running_ = !closed_ && !queue_.empty();
    return running_;
}

void PasscodeWait::close() {
    std::function<void()> cancel;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        queue_.clear();
        cancel = std::move(cancel_);
    }
    if (cancel) cancel();
}

}  // namespace kilomark
