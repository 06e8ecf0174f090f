/*
 * Runs a watch thread that cancels cancellable_ when the limit passes, unless the destructor wakes
 * it first by setting over_.
 */
#include "time_limit.h"

namespace kilomark::updater {

TimeLimit::TimeLimit(std::chrono::seconds limit) : cancellable_(g_cancellable_new()) {
    watch_ = std::thread([this, limit] {
        std::unique_lock lock(mutex_);
        if (!stop_.wait_for(lock, limit, [this] { return over_; })) g_cancellable_cancel(cancellable_);
    });
}

TimeLimit::~TimeLimit() {
    {
        const std::lock_guard lock(mutex_);
        over_ = true;
    }
    stop_.notify_one();
    // Joined before the unref, so the thread never cancels a freed cancellable.
    watch_.join();
    g_object_unref(cancellable_);
}

}  // namespace kilomark::updater
