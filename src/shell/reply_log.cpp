#include "reply_log.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace kilomark::shell {

void log_list_reply(const std::string& name, const std::string& page_text) {
    static const char* const path = std::getenv("KILOMARK_TEST_REPLY_LOG");
    if (!path || !*path) return;
    static std::mutex mutex;
    const std::size_t kind = page_text.find_first_of("=:+");
    std::lock_guard lock(mutex);
    std::ofstream log(path, std::ios::app);
    log << name << ' ' << page_text.size() << ' ' << page_text.substr(0, kind == std::string::npos ? 0 : kind + 1) << '\n';
}

}  // namespace kilomark::shell
