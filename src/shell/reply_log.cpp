#include "reply_log.h"

#include <fstream>
#include <mutex>

#include "app/test_settings.h"

namespace kilomark::shell {

void log_list_reply(const std::string& name, const std::string& page_text) {
    // Read at the first list reply, long after start-up has allowed the test settings or not.
    static const char* const path = test_setting("KILOMARK_TEST_REPLY_LOG");
    if (!path) return;
    static std::mutex mutex;
    const std::size_t kind = page_text.find_first_of("=:+");
    std::lock_guard lock(mutex);
    std::ofstream log(path, std::ios::app);
    log << name << ' ' << page_text.size() << ' ' << page_text.substr(0, kind == std::string::npos ? 0 : kind + 1) << '\n';
}

}  // namespace kilomark::shell
