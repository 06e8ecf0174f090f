// The spreadsheet export of the whole shop through its command, in a process of its own so the memory
// figures belong to the export alone: its time; the peak it added to the process's own memory (RssAnon,
// sampled every 20 ms) and to its resident set (VmHWM, which also counts the pages of the shop's file
// mapped for reading) and what each still holds after; then the file read back by Python's zipfile with
// each sheet's rows counted against the database's tables (bench/support/workbook_rows.py).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/process_memory.h"
#include "bench_shop.h"
#include "process_status.h"

namespace {

std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char chunk[4096];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe)) out += chunk;
    if (pipe) ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    kilomark::stop_sqlite_memory_counting();  // as the program does when it starts
    auto& shop = kilomark::bench::BenchShop::instance();
    shop.call("get_tarvo_data", "{}");  // warm the pools and the file
    const auto file = shop.folder() / "records.xlsx";
    shop.answer_save_dialogs(file);
    const long long before = kilomark::bench::process_status_bytes("VmRSS");
    const long long anon_before = kilomark::bench::process_status_bytes("RssAnon");
    std::atomic<bool> done{false};
    std::atomic<long long> anon_peak{anon_before};
    std::thread sampler([&] {
        while (!done.load()) {
            anon_peak.store(std::max(anon_peak.load(), kilomark::bench::process_status_bytes("RssAnon")));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const auto result = shop.call("export_workbook", "{}");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.store(true);
    sampler.join();
    if (!result.ok) {
        std::fprintf(stderr, "export failed: %s\n", result.text.c_str());
        return 1;
    }
    const long long peak = kilomark::bench::process_status_bytes("VmHWM") - before;
    const long long after = kilomark::bench::process_status_bytes("VmRSS") - before;
    const long long anon_peak_added = anon_peak.load() - anon_before;
    const long long anon_after = kilomark::bench::process_status_bytes("RssAnon") - anon_before;
    const std::string checker = argc > 1 ? argv[1] : "bench/support/workbook_rows.py";
    const std::string check =
        output_of("python3 '" + checker + "' '" + file.string() + "' '" + shop.database_file().string() + "'");
    std::printf("{\"seconds\":%.3f,\"file_bytes\":%lld,\"anon_peak_bytes\":%lld,\"anon_after_bytes\":%lld,"
                "\"peak_bytes\":%lld,\"after_bytes\":%lld,\"check\":%s}\n",
                seconds, static_cast<long long>(std::filesystem::file_size(file)), anon_peak_added, anon_after, peak,
                after, check.empty() ? "null" : check.c_str());
    return 0;
}
