#pragma once
// A restore replaces the whole shop: a write committed between its safety copy and the copy into the
// shop would end in neither file. The gate keeps the commands that change records out of that stretch:
// the restore closes it once the running ones have finished, and they wait (or, on the window's own
// thread, are refused) until the restored shop is in place. SQLite's write lock, which the restore
// holds over the same stretch, keeps out every other writer; the gate lets the commands wait as long as
// the restore takes rather than their busy timeout, and keeps the window's thread from waiting at all.
#include <condition_variable>
#include <mutex>

namespace kilomark {

inline constexpr const char* kRestoreRunning = "بازیابی نسخه پشتیبان در جریان است؛ پس از پایان آن دوباره امتحان کنید";

class RestoreGate {
public:
    // Held by a command while it changes records.
    class WriteTurn {
    public:
        explicit WriteTurn(RestoreGate& gate) : gate_(&gate) {}
        WriteTurn(WriteTurn&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        WriteTurn& operator=(WriteTurn&&) = delete;
        ~WriteTurn();

    private:
        RestoreGate* gate_;
    };

    // Held by a restore from before its safety copy until the restored shop is in place.
    class Closed {
    public:
        explicit Closed(RestoreGate& gate) : gate_(&gate) {}
        Closed(Closed&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Closed& operator=(Closed&&) = delete;
        ~Closed();

    private:
        RestoreGate* gate_;
    };

    // Waits while the gate is closed; with `may_wait` false, refuses then with kRestoreRunning
    // (CommandError) instead.
    WriteTurn enter(bool may_wait);
    // Keeps new turns out and waits until every turn taken has ended. One restore at a time.
    Closed close();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int writing_ = 0;
    bool closed_ = false;
};

// The program's one shop has one gate.
RestoreGate& restore_gate();

}  // namespace kilomark
