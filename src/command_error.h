#pragma once
#include <stdexcept>
#include <string>

namespace kilomark {

// The one error a command answers with: a fixed Persian sentence, a message joined with an underlying
// error's text, or the underlying text alone. what() is the text handed to the page.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

// message + ": " + the error's own text, nothing trimmed or added.
std::string format_db_error(const std::string& message, const std::exception& error);

// Runs `work`; a database failure inside it becomes CommandError(format_db_error(message, error)).
template <typename Work>
auto with_db_error(const char* message, Work&& work) -> decltype(work());

}  // namespace kilomark

#include "sqlite/connection.h"

namespace kilomark {

template <typename Work>
auto with_db_error(const char* message, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const SqliteError& error) {
        throw CommandError(format_db_error(message, error));
    }
}

}  // namespace kilomark
