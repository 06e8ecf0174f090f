#include "commands/sample/sample_flag.h"

#include "settings.h"

namespace kilomark {

bool read_sample_open(Connection& main_conn) {
    const auto value = read_setting(main_conn, "sample_open");
    return value && *value == "1";
}

}  // namespace kilomark
