#include "base/command_error.h"

namespace kilomark {

// Joins a message and an exception's text with a colon and a space.
std::string format_db_error(const std::string& message, const std::exception& error) {
    return message + ": " + error.what();
}

}  // namespace kilomark
