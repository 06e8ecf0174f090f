#pragma once
// An overall time limit for a blocking libsoup exchange. The session's own time-out applies to each
// read, so a server that sends one byte just often enough would hold a download open for ever; this
// cancels the exchange's GCancellable once the whole limit has passed.
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kilomark::updater {

class TimeLimit {
public:
    explicit TimeLimit(std::chrono::seconds limit);
    ~TimeLimit();  // stops the watch; the exchange is over
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    // True once the limit cancelled the exchange.
    bool passed() const { return g_cancellable_is_cancelled(cancellable_); }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool over_ = false;
    std::thread watch_;
};

}  // namespace kilomark::updater
