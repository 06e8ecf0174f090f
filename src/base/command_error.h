#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace kilomark {

// The one error a command answers with: a fixed Persian sentence, a message joined with an underlying
// error's text, or the underlying text alone. what() is the text handed to the page. Built inside a
// catch block, it keeps the exception being handled as its cause, so the reply can tell a full disk or a
// damaged file by its code whatever sentence the command chose.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& text) : std::runtime_error(text), cause_(std::current_exception()) {}
    const std::exception_ptr& cause() const { return cause_; }

private:
    std::exception_ptr cause_;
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
