/*
 * Keeps a count of running write turns and a closed flag under one mutex. Each change notifies the
 * condition variable, which wakes both writers waiting to enter and a restore waiting for the
 * turns to drain.
 */
#include "commands/backup/restore_gate.h"

#include "base/command_error.h"

namespace kilomark {

RestoreGate::WriteTurn::~WriteTurn() {
    if (!gate_) return;
    std::lock_guard lock(gate_->mutex_);
    if (--gate_->writing_ == 0) gate_->changed_.notify_all();
}

RestoreGate::Closed::~Closed() {
    if (!gate_) return;
    std::lock_guard lock(gate_->mutex_);
    gate_->closed_ = false;
    gate_->changed_.notify_all();
}

RestoreGate::WriteTurn RestoreGate::enter(bool may_wait) {
    std::unique_lock lock(mutex_);
    if (closed_ && !may_wait) throw CommandError(kRestoreRunning);
    changed_.wait(lock, [this] { return !closed_; });
    ++writing_;
    return WriteTurn(*this);
}

RestoreGate::Closed RestoreGate::close() {
    std::unique_lock lock(mutex_);
    // Waits out any other closed gate first, then sets closed so no new turn can start, then waits
    // for the running turns to reach zero.
    changed_.wait(lock, [this] { return !closed_; });
    closed_ = true;
    changed_.wait(lock, [this] { return writing_ == 0; });
    return Closed(*this);
}

RestoreGate& restore_gate() {
    static RestoreGate gate;
    return gate;
}

}  // namespace kilomark
