#pragma once
// Runs long database work on the application's blocking pool while the calling command task waits, so
// that no worker thread of the command pool does file work for seconds.
#include <asio/post.hpp>

#include <exception>
#include <future>
#include <string>
#include <utility>

#include "app.h"
#include "command_error.h"

namespace kilomark {

inline constexpr const char* kJobCancelledText = "the job was dropped before it finished";

// The job's own CommandError is rethrown unchanged; a job that could not complete (dropped by a stopping
// pool, or ended by any other exception) is answered as `not_completed` followed by the runtime's text.
template <typename Job>
auto run_blocking_job(App& app, const char* not_completed, Job job) -> decltype(job()) {
    using Result = decltype(job());
    std::promise<Result> promise;
    auto future = promise.get_future();
    asio::post(app.blocking(), [job = std::move(job), promise = std::move(promise)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                job();
                promise.set_value();
            } else {
                promise.set_value(job());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    try {
        return future.get();
    } catch (const CommandError&) {
        throw;
    } catch (const std::future_error& e) {
        if (e.code() == std::future_errc::broken_promise) throw CommandError(not_completed + std::string(kJobCancelledText));
        throw CommandError(not_completed + std::string(e.what()));
    } catch (const std::exception& e) {
        throw CommandError(not_completed + std::string(e.what()));
    }
}

}  // namespace kilomark
