#pragma once
// The failures an owner can act on, told apart by SQLite result code and system errno, each with the
// Persian sentence that says what happened and what to do. A command's own text stays beside it (the
// system's words help support), so one mapping serves every command.
#include <exception>
#include <string>

namespace kilomark {

enum class FailureKind { other, disk_full, read_only, no_permission, damaged_file, held_elsewhere };

// By SQLite's (extended) result code, with the system errno that SQLite saw (0 when none).
FailureKind failure_of_sqlite(int code, int system_errno);
// By a system errno (std::system_error, std::filesystem::filesystem_error, std::error_code).
FailureKind failure_of_errno(int error);
// The kind behind an exception: its own code, or the code of the exception a CommandError was built from.
FailureKind failure_of(const std::exception& error);

// The Persian sentence of a kind; empty for `other`.
const char* failure_sentence(FailureKind kind);

// The text a failed command answers: unchanged for `other`; otherwise the command's text with the
// sentence in front of the system's words, which follow in parentheses said in Persian (the one table of
// SQLite's result codes and the system's errno values in Persian is in failure_kind.cpp).
std::string explained_failure(const std::exception& error);

}  // namespace kilomark
