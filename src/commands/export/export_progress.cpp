/*
 * Tracks the single running export. A compare-exchange on running_ lets only one caller start, the
 * counters are atomics, and the sheet name sits behind a mutex. try_start must succeed before
 * set_sheet and add_rows are called, and finish ends the export.
 */
#include "commands/export/export_progress.h"

namespace kilomark {

bool ExportProgress::try_start() {
    bool idle = false;
    // Swaps false for true in one step. A second caller finds true, gets false, and leaves the
    // running export's counters untouched.
    if (!running_.compare_exchange_strong(idle, true)) return false;
    cancel_.store(false);
    done_.store(0);
    total_.store(0);
    std::lock_guard lock(sheet_mutex_);
    sheet_.clear();
    return true;
}

void ExportProgress::finish() {
    {
        std::lock_guard lock(sheet_mutex_);
        sheet_.clear();
    }
    running_.store(false);
}

void ExportProgress::set_sheet(const std::string& name, std::int64_t total_rows) {
    total_.store(total_rows, std::memory_order_relaxed);
    std::lock_guard lock(sheet_mutex_);
    sheet_ = name;
}

ordered_json ExportProgress::snapshot() const {
    ordered_json answer;
    answer["running"] = running_.load();
    {
        std::lock_guard lock(sheet_mutex_);
        // An empty name, before the first sheet or after finish, is reported as null.
        answer["sheet"] = sheet_.empty() ? ordered_json(nullptr) : ordered_json(sheet_);
    }
    answer["done"] = done_.load(std::memory_order_relaxed);
    answer["total"] = total_.load(std::memory_order_relaxed);
    return answer;
}

ExportProgress& export_progress() {
    static ExportProgress progress;
    return progress;
}

}  // namespace kilomark
