#pragma once
// Slows down guessing the settings passcode: after five wrong codes in a row each further attempt is
// checked only once 1 s, then 2 s, 4 s and so on up to 30 s have passed since the last wrong one; a
// right code ends the wait. The count and the time of the last wrong code are kept in the shop, so a
// restart does not start the count again. Attempts are checked one at a time, in the order they came, so
// attempts sent together cannot share one wait; a waiting attempt holds a timer, not a thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace kilomark {

// Wrong codes in a row and when the last one was checked (Unix milliseconds).
struct WrongCodes {
    int in_a_row = 0;
    std::int64_t last_at = 0;
};

class PasscodeWait {
public:
    // Runs `work` once `delay` has passed without holding a thread meanwhile; answers a way to call it
    // off. Tests pass one that records the delay.
    using Schedule = std::function<std::function<void()>(std::chrono::milliseconds delay, std::function<void()> work)>;
    using Clock = std::function<std::int64_t()>;  // Unix milliseconds

    PasscodeWait(Schedule schedule, Clock clock);
    PasscodeWait(const PasscodeWait&) = delete;
    PasscodeWait& operator=(const PasscodeWait&) = delete;
    void replace_timing(Schedule schedule, Clock clock);

    struct Attempt {
        std::function<WrongCodes()> wrong_so_far;  // the shop's count, read when the attempt's turn comes
        std::function<void()> check;               // checks the code, records the outcome and answers
    };
    // Queues an attempt; its check runs when the attempts before it have run and its wait has passed.
    void enqueue(Attempt attempt);
    // The program is ending: the waiting attempt is called off and no other runs.
    void close();

    std::int64_t now() const;
    // The wait before an attempt that follows `wrong` wrong codes in a row.
    static std::chrono::seconds wait_after(int wrong);
    // What is left of that wait at `now`.
    static std::chrono::milliseconds wait_left(const WrongCodes& wrong, std::int64_t now);

private:
    void run_from_first();
    // Runs the first attempt's check; whether more attempts are queued.
    bool check_first();

    mutable std::mutex mutex_;
    Schedule schedule_;
    Clock clock_;
    std::deque<Attempt> queue_;
    bool running_ = false;
    bool closed_ = false;
    std::uint64_t begun_ = 0;
    std::uint64_t finished_ = 0;
    std::function<void()> cancel_;  // the waiting attempt's timer
};

}  // namespace kilomark
