#pragma once
// The threads that run commands and long jobs. A background pool's threads run below the priority of the
// thread that started it. The page is drawn by the web process at the ordinary priority; after a change
// the page asks for its whole-shop lists again, and on a machine of two cores their reading (most of a
// second of the processor on a large shop) would otherwise take it from the page while it draws, and
// from the commands a clerk waits on (bench/ui: the stalls after a sale). Where nothing else wants the
// processor, the lower priority costs a list nothing.
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <cstddef>
#include <thread>
#include <vector>

namespace kilomark {

// How far below its starter a background thread runs (nice values, Linux's per-thread priority).
inline constexpr int kBackgroundNiceStep = 10;

enum class Priority { ordinary, background };

class WorkerPool {
public:
    WorkerPool(std::size_t threads, Priority priority);
    ~WorkerPool() { join(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Where work is posted (asio::post) and timers wait.
    asio::io_context& context() { return context_; }
    // Waits until every posted piece of work has run and the threads have ended.
    void join();

private:
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::vector<std::thread> threads_;
};

}  // namespace kilomark
