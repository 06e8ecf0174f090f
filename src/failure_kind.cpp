/*
 * Sorts an exception into a FailureKind and turns it into the message shown to the user. The
 * file-local helper failure_with_text reads a SqliteError, a std::system_error in the generic
 * category, or a CommandError's stored cause, which it follows recursively. It returns the kind
 * together with the error words that decided it. failure_of keeps only the kind. explained_failure
 * uses the words to put the sentence for the kind in place of those words at the end of what().
 */
#include "failure_kind.h"

#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include "command_error.h"
#include "sqlite/connection.h"

namespace kilomark {

namespace {

// The default value, kind other with no words, is what `return {}` gives for any error this file
// does not recognize.
struct Failure {
    FailureKind kind = FailureKind::other;
    std::string system_text;  // the words of the error that decided the kind
};

Failure failure_with_text(const std::exception& error) {
    if (const auto* sqlite = dynamic_cast<const SqliteError*>(&error)) {
        // The words are the SqliteError's whole what(). When that error is the one being
        // explained, its text ends with them, and explained_failure answers the sentence followed
        // by the words in parentheses.
        return {failure_of_sqlite(sqlite->code(), sqlite->system_errno()), sqlite->what()};
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_condition condition = system->code().default_error_condition();
        // A code that maps to no generic condition has a value that is not an errno, so the error
        // stays other rather than being misread by failure_of_errno.
        if (condition.category() != std::generic_category()) return {};
        return {failure_of_errno(condition.value()), system->code().message()};
    }
    // Rethrowing the stored cause recovers its dynamic type so it can be sorted like any other
    // error. A cause that is not a std::exception falls through to other.
    if (const auto* command = dynamic_cast<const CommandError*>(&error); command && command->cause()) {
        try {
            std::rethrow_exception(command->cause());
        } catch (const std::exception& cause) {
            return failure_with_text(cause);
        } catch (...) {
        }
    }
    return {};
}

}  // namespace

FailureKind failure_of_errno(int error) {
    switch (error) {
        // EDQUOT (quota spent) and EFBIG (file too large) are reported as a full disk, just as
        // ENOSPC is.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FailureKind::disk_full;
        case EROFS:
            return FailureKind::read_only;
        case EACCES:
        case EPERM:
            return FailureKind::no_permission;
        default:
            return FailureKind::other;
    }
}

FailureKind failure_of_sqlite(int code, int system_errno) {
    // Extended result codes keep the primary code in their low byte, so masking sorts
    // SQLITE_READONLY_DBMOVED (8 | 4<<8) as SQLITE_READONLY.
    switch (code & 0xff) {
        case SQLITE_FULL:
            return FailureKind::disk_full;
        case SQLITE_READONLY:
            return FailureKind::read_only;
        case SQLITE_PERM:
            return FailureKind::no_permission;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return FailureKind::damaged_file;
        case SQLITE_BUSY:  // still locked once the connection's busy timeout has passed
            return FailureKind::held_elsewhere;
        // I/O and open failures are sorted by the operating system's errno saved with them. An
        // errno that failure_of_errno does not map, including 0, gives other.
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return failure_of_errno(system_errno);
        default:
            return FailureKind::other;
    }
}

FailureKind failure_of(const std::exception& error) { return failure_with_text(error).kind; }

const char* failure_sentence(FailureKind kind) {
    switch (kind) {
        case FailureKind::disk_full:
            return "دیسک پر است؛ کمی از فضای دیسک را خالی کنید و دوباره امتحان کنید";
        case FailureKind::read_only:
            return "فایل یا دیسک فقط خواندنی است و نمیتوان در آن نوشت";
        case FailureKind::no_permission:
            return "برنامه اجازه دسترسی به این فایل یا پوشه را ندارد";
        case FailureKind::damaged_file:
            return "فایل پایگاه داده آسیب دیده است و خوانده نمیشود";
        case FailureKind::held_elsewhere:
            return "فایل پایگاه داده در دست برنامه دیگری است؛ آن برنامه را ببندید و دوباره امتحان کنید";
        case FailureKind::other:
            // Other gets the empty sentence. explained_failure returns before it asks for a
            // sentence for other.
            break;
    }
    return "";
}

std::string explained_failure(const std::exception& error) {
    const Failure failure = failure_with_text(error);
    const std::string text = error.what();
    // Errors of kind other keep their own text unchanged.
    if (failure.kind == FailureKind::other) return text;
    const std::string sentence = failure_sentence(failure.kind);
    const std::string& words = failure.system_text;
    // Example: text "saving failed: No space left on device" with those last four words as `words`
    // gives "saving failed: " plus the sentence plus " (No space left on device)". When the text
    // does not end with the words, the sentence is appended after a separator instead.
    if (!words.empty() && text.size() >= words.size() && text.ends_with(words)) {
        return text.substr(0, text.size() - words.size()) + sentence + " (" + words + ")";
    }
    return text + "؛ " + sentence;
}

}  // namespace kilomark
