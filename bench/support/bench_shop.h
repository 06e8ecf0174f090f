#pragma once
// A copy of the cached ten-year shop in a temporary data folder, with the App the commands run in.
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "dispatch/dispatcher.h"
#include "ten_year_shop.h"

namespace kilomark::bench {

class QuietShell : public ShellPort {
public:
    void set_main_window_title(const std::string&) override {}
    bool has_main_window() const override { return false; }
    std::optional<std::filesystem::path> ask_save_path(const SaveDialogRequest&) override { return save_answer; }

    std::optional<std::filesystem::path> save_answer;  // what every save dialog answers; none = cancel
    void open_with_default_handler(const std::string&) override {}
};

struct CallResult {
    bool ok = false;
    std::string text;  // the reply's JSON, or the error
};

class BenchShop {
public:
    // Scale from KILOMARK_BENCH_SCALE (default 1), cache folder from KILOMARK_BENCH_CACHE
    // (default build/bench-cache).
    static BenchShop& instance();

    // The reply's text as answered: a kept list answers "null" there, its text left to be made.
    CallResult call(const std::string& name, const std::string& args_json);
    // The reply's whole text, made as for a reader that asks for it (a kept list's too).
    CallResult call_for_text(const std::string& name, const std::string& args_json);
    const std::filesystem::path& database_file() const { return file_; }
    // The run's own temporary folder, removed with the shop.
    const std::filesystem::path& folder() const { return folder_; }
    // Every save dialog answers `path` from now on.
    void answer_save_dialogs(const std::filesystem::path& path) { shell_.save_answer = path; }
    double scale() const { return scale_; }

    // Removes the run's copy of the shop (and the backups written into it) when the program ends.
    ~BenchShop();

private:
    BenchShop();
    CallResult call(const std::string& name, const std::string& args_json, bool whole_text);
    double scale_;
    std::filesystem::path folder_, file_;
    QuietShell shell_;
    std::unique_ptr<App> app_;
};

}  // namespace kilomark::bench
