#pragma once
// Long file and database work (building the sample shop, backups, restores) runs on the blocking pool,
// so the command workers stay free for other commands; the command's task waits for the job's answer.
#include <asio/post.hpp>

#include <future>
#include <memory>
#include <string>

#include "app/app.h"
#include "base/command_error.h"

namespace kilomark {

// Runs `job` on the blocking pool and answers its result. The job's own CommandError passes unchanged;
// a job the pool could not complete (dropped by a stopping pool, or ended by another failure) answers
// `runtime_failure` + ": " + what happened.
template <typename Job>
auto run_blocking_job(App& app, const char* runtime_failure, Job job) -> decltype(job()) {
    using Result = decltype(job());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    auto answer = task->get_future();
    asio::post(app.blocking(), [task] { (*task)(); });
    try {
        return answer.get();
    } catch (const CommandError&) {
        throw;
    } catch (const std::future_error& e) {
        if (e.code() != std::future_errc::broken_promise) throw CommandError(std::string(runtime_failure) + ": " + e.what());
        throw CommandError(std::string(runtime_failure) + ": the job was dropped before it finished");
    } catch (const std::exception& e) {
        throw CommandError(std::string(runtime_failure) + ": " + e.what());
    }
}

}  // namespace kilomark
