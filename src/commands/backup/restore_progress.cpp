/*
 * Holds the restore's stage and page counts in atomics, so the polling page can read them without
 * a lock. snapshot turns them into JSON, where running is true for every stage except none.
 */
#include "commands/backup/restore_progress.h"

namespace kilomark {

namespace {

const char* stage_name(RestoreStage stage) {
    switch (stage) {
        case RestoreStage::checking: return "checking";
        case RestoreStage::staging: return "staging";
        case RestoreStage::safety_copy: return "safetyCopy";
        case RestoreStage::copying: return "copying";
        case RestoreStage::none: break;
    }
    return nullptr;
}

}  // namespace

void RestoreProgress::enter(RestoreStage stage) {
    // The counts are zeroed before the stage is stored, so a reader that sees the new stage reads
    // zero or later counts, not the previous stage's.
    total_.store(0);
    done_.store(0);
    stage_.store(stage);
}

void RestoreProgress::pages(std::int64_t done, std::int64_t total) {
    total_.store(total, std::memory_order_relaxed);
    done_.store(done, std::memory_order_relaxed);
}

ordered_json RestoreProgress::snapshot() const {
    const char* stage = stage_name(stage_.load());
    ordered_json answer;
    answer["running"] = stage != nullptr;
    answer["stage"] = stage ? ordered_json(stage) : ordered_json(nullptr);
    answer["done"] = done_.load(std::memory_order_relaxed);
    answer["total"] = total_.load(std::memory_order_relaxed);
    return answer;
}

RestoreProgress& restore_progress() {
    static RestoreProgress progress;
    return progress;
}

}  // namespace kilomark
