#pragma once
// The running restore's stage and how far its page copies have come, read by the page as it polls, so
// the owner sees what the restore is doing for the seconds it takes on a large shop.
#include <atomic>
#include <cstdint>

#include "base/json_args.h"

namespace kilomark {

// In the order a restore passes them. The page names each in Persian.
enum class RestoreStage { none, checking, staging, safety_copy, copying };

class RestoreProgress {
public:
    // Held by one restore from its first check to its answer.
    class Run {
    public:
        explicit Run(RestoreProgress& progress) : progress_(progress) { progress_.enter(RestoreStage::checking); }
        ~Run() { progress_.enter(RestoreStage::none); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        RestoreProgress& progress_;
    };

    // Any thread: a new stage begins, with no pages counted yet.
    void enter(RestoreStage stage);
    // Any thread: pages of the stage's copy done out of all.
    void pages(std::int64_t done, std::int64_t total);

    bool running() const { return stage_.load() != RestoreStage::none; }

    // {"running": bool, "stage": "checking" | "staging" | "safetyCopy" | "copying" | null,
    //  "done": pages, "total": pages (0 while not known)}
    ordered_json snapshot() const;

private:
    std::atomic<RestoreStage> stage_{RestoreStage::none};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
};

// The program's one restore at a time.
RestoreProgress& restore_progress();

}  // namespace kilomark
