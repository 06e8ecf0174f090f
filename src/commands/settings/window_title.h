#pragma once
#include "app/shell_port.h"
#include "store/store.h"

namespace kilomark {

// Sets the main window's title to the business name (the default one when it cannot be read).
void refresh_window_title(ShellPort& shell, const Database& db);

}  // namespace kilomark
