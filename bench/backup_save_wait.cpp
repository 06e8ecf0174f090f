// How long a save waits while a backup of the shop runs: backups through the dispatcher, as the backup
// card asks for them, while another thread saves sales back to back through the dispatcher, as the
// counter does, one every 20 ms. Prints each backup's time, the saves that ran during it and their longest and median
// time (target: longest within 50 ms), after the same saves with no backup for the machine's floor.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_shop.h"
#include "commands/backup/step_hook.h"
#include "ten_year_shop.h"

namespace {

using namespace kilomark::bench;
using Clock = std::chrono::steady_clock;

constexpr int kBackups = 3;
// A save begins this long after the one before began (or at once when that one took longer): a busier
// counter than any real one, so that every part of the backup meets saves.
constexpr auto kSaveEvery = std::chrono::milliseconds(20);
constexpr auto kControlRun = std::chrono::milliseconds(2000);

// When the backup finished each of its steps, for telling where a long wait fell.
Clock::time_point backup_start;
std::vector<std::pair<std::string, double>> steps;

void note_step(const char* step) {
    if (std::string_view(step) == "backup-copy-step") return;
    steps.emplace_back(step, std::chrono::duration<double, std::milli>(Clock::now() - backup_start).count());
}

double millis_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A walk-in sale of one typed line paid in cash.
std::string sale() {
    return R"({"input":{"kind":"sale","partyId":null,"at":)" + std::to_string(shop_now() - 3600) +
           R"(,"discountAmount":0,"note":"","items":[{"productId":null,"title":"بازدید","quantity":1000,"unitPrice":20000}],)"
           R"("payments":[{"accountId":1,"amount":20000}]}})";
}

}  // namespace

int main() {
    auto& shop = BenchShop::instance();
    const auto folder = shop.database_file().parent_path() / "bench-backups";
    shop.call("set_backup_destination", "{\"destination\":\"" + folder.string() + "\"}");
    const std::string input = sale();
    if (const auto warm = shop.call("save_invoice", input); !warm.ok) {
        std::fprintf(stderr, "save failed: %s\n", warm.text.c_str());
        return 1;
    }
    kilomark::set_step_hook(note_step);
    double longest_overall = 0;
    // The same saves for as long with no backup first: the machine's own floor for the longest save.
    for (int run = 0; run <= kBackups; ++run) {
        std::atomic<bool> backing_up{true};
        std::vector<double> waits;
        std::pair<double, double> longest_at{0, 0};  // its wait and when it began
        std::string failure;
        steps.clear();
        backup_start = Clock::now();
        std::thread saver([&] {
            while (backing_up) {
                const auto start = Clock::now();
                const auto result = shop.call("save_invoice", input);
                const double wait = millis_since(start);
                if (!result.ok) failure = result.text;
                if (!backing_up) break;
                waits.push_back(wait);
                if (wait > longest_at.first) {
                    longest_at = {wait, std::chrono::duration<double, std::milli>(start - backup_start).count()};
                }
                std::this_thread::sleep_until(start + kSaveEvery);
            }
        });
        CallResult backup{true, ""};
        if (run == 0) {
            std::this_thread::sleep_for(kControlRun);
        } else {
            backup = shop.call("run_backup_now", "{}");
        }
        const double backup_ms = millis_since(backup_start);
        backing_up = false;
        saver.join();
        if (!backup.ok || !failure.empty()) {
            std::fprintf(stderr, "failed: %s %s\n", backup.text.c_str(), failure.c_str());
            return 1;
        }
        std::sort(waits.begin(), waits.end());
        const double longest = waits.empty() ? 0 : waits.back();
        const double median = waits.empty() ? 0 : waits[waits.size() / 2];
        if (run > 0) longest_overall = std::max(longest_overall, longest);
        std::printf("%s %d: %.0f ms; %zu saves during it, longest %.1f ms, median %.1f ms\n",
                    run == 0 ? "no backup" : "backup", run, backup_ms, waits.size(), longest, median);
        std::printf("  the longest began at %.0f ms; steps:", longest_at.second);
        for (const auto& [step, at] : steps) std::printf(" %s %.0f", step.c_str(), at);
        std::printf("\n");
    }
    std::printf("longest save during a backup: %.1f ms (target 50 ms)\n", longest_overall);
    return 0;
}
