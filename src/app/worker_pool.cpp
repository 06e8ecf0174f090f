#include "app/worker_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kilomark {

namespace {

// Lowers the calling thread's priority by kBackgroundNiceStep (at most to the lowest). Where the system
// refuses, the thread runs on as it was.
void lower_this_thread_priority() {
    // On Linux the nice value belongs to each thread: PRIO_PROCESS with the thread's own id sets it alone.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(now + kBackgroundNiceStep, 19));
}

}  // namespace

WorkerPool::WorkerPool(std::size_t threads, Priority priority) : guard_(asio::make_work_guard(context_)) {
    threads_.reserve(threads);
    try {
        for (std::size_t i = 0; i < threads; ++i) {
            threads_.emplace_back([this, priority] {
                if (priority == Priority::background) lower_this_thread_priority();
                context_.run();
            });
        }
    } catch (...) {
        join();  // the threads already started end with the pool that could not be made whole
        throw;
    }
}

void WorkerPool::join() {
    guard_.reset();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

}  // namespace kilomark
