// Peak memory of one export of the whole shop against the size of its reply: run in a process of its
// own so the high-water mark belongs to the export alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_shop.h"
#include "process_status.h"

int main() {
    auto& shop = kilomark::bench::BenchShop::instance();
    shop.call("get_tarvo_data", "{}");  // warm the pools and the file
    const long long before = kilomark::bench::process_status_bytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const auto result = shop.call("export_records", "{}");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.ok) {
        std::fprintf(stderr, "export failed: %s\n", result.text.c_str());
        return 1;
    }
    const long long peak = kilomark::bench::process_status_bytes("VmHWM") - before;
    std::printf("{\"seconds\":%.3f,\"reply_bytes\":%zu,\"peak_bytes\":%lld,\"ratio\":%.2f}\n", seconds, result.text.size(),
                peak, static_cast<double>(peak) / static_cast<double>(result.text.size()));
    return 0;
}
