#pragma once
#include "sqlite/connection.h"

namespace kilomark {

// True only when "kilomark.db" (the connection's file) stores `sample_open` exactly "1".
bool read_sample_open(Connection& main_conn);

}  // namespace kilomark
