#pragma once
// The program's one spreadsheet export while it runs: which sheet is being written and how many of all the
// rows are done, read by the page as it polls, and the page's request to stop it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/json_args.h"

namespace kilomark {

// Thrown inside the export when the page asked to stop it.
struct ExportCancelled {};

class ExportProgress {
public:
    // False while another export runs. A started export is ended by `finish`.
    bool try_start();
    void finish();

    // Any thread: asks the running export to stop at its next row.
    void request_cancel() { cancel_.store(true, std::memory_order_relaxed); }
    // Throws ExportCancelled once stopping was asked for.
    void check_cancel() const {
        if (cancel_.load(std::memory_order_relaxed)) throw ExportCancelled{};
    }

    void set_sheet(const std::string& name, std::int64_t total_rows);
    void add_rows(std::int64_t rows) { done_.fetch_add(rows, std::memory_order_relaxed); }

    // {"running": bool, "sheet": name or null, "done": rows, "total": rows}
    ordered_json snapshot() const;

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    mutable std::mutex sheet_mutex_;
    std::string sheet_;
};

// The program's export: one at a time, whichever window asked.
ExportProgress& export_progress();

}  // namespace kilomark
