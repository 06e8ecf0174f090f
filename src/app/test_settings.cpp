/*
 * Gates environment lookups behind a process-wide flag: before allow_test_settings, test_setting
 * answers null whatever is set.
 */
#include "app/test_settings.h"

#include <atomic>
#include <cstdlib>

namespace kilomark {

namespace {

std::atomic<bool> allowed = false;

}  // namespace

void allow_test_settings() { allowed = true; }

const char* test_setting(const char* name) {
    if (!allowed) return nullptr;
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace kilomark
