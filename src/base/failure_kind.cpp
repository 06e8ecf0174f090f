/*
 * Sorts exceptions into the failure kinds an owner can act on and builds the Persian text a failed
 * command answers. failure_with_text looks through a SqliteError, a std::system_error in the
 * generic category, or a CommandError's stored cause. It returns the kind together with the
 * system's own words and their Persian form from the two word tables. failure_of and
 * explained_failure both start from it.
 */
#include "base/failure_kind.h"

#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include "base/command_error.h"
#include "sqlite/connection.h"

namespace kilomark {

namespace {

// An empty persian entry means the tables have no words for this code; system_text is then shown
// as it stands.
struct Failure {
    FailureKind kind = FailureKind::other;
    std::string system_text;     // the words of the error that decided the kind
    const char* persian = "";    // those words said in Persian
};

// The system's words for the failures an owner can act on, in Persian, by SQLite's primary result code
// and by errno: the detail the owner reads after the kind's sentence.
const char* sqlite_words(int code) {
    // Extended result codes are cut to their primary code by the low byte, so every extended I/O
    // error finds the I/O entry; an unlisted code gives an empty string.
    switch (code & 0xff) {
        case SQLITE_FULL: return "پایگاه داده یا دیسک پر است";
        case SQLITE_READONLY: return "پایگاه داده فقط خواندنی است";
        case SQLITE_PERM: return "اجازه دسترسی داده نشد";
        case SQLITE_CORRUPT: return "ساختار فایل پایگاه داده به هم ریخته است";
        case SQLITE_NOTADB: return "فایل، پایگاه داده نیست";
        case SQLITE_BUSY: return "پایگاه داده قفل است";
        case SQLITE_IOERR: return "خواندن یا نوشتن دیسک ناموفق بود";
        case SQLITE_CANTOPEN: return "فایل پایگاه داده باز نشد";
        default: return "";
    }
}

const char* errno_words(int error) {
    switch (error) {
        case ENOSPC: return "فضای خالی روی دیسک نمانده است";
        case EDQUOT: return "سهمیه دیسک تمام شده است";
        case EFBIG: return "فایل بیش از اندازه بزرگ است";
        case EROFS: return "دیسک فقط خواندنی است";
        case EACCES:
        case EPERM: return "اجازه دسترسی داده نشد";
        default: return "";
    }
}

Failure failure_with_text(const std::exception& error) {
    if (const auto* sqlite = dynamic_cast<const SqliteError*>(&error)) {
        return {failure_of_sqlite(sqlite->code(), sqlite->system_errno()), sqlite->what(), sqlite_words(sqlite->code())};
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_condition condition = system->code().default_error_condition();
        // Errors outside the generic category carry values that are not errno numbers, so they
        // stay other.
        if (condition.category() != std::generic_category()) return {};
        return {failure_of_errno(condition.value()), system->code().message(), errno_words(condition.value())};
    }
    // A CommandError's cause is rethrown and judged in its place, recursively; a cause that is not
    // a std::exception, or no cause at all, gives other.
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
        // I/O and open failures are decided by the errno SQLite saw: an I/O error with ENOSPC is
        // disk_full, and with errno 0 it is other.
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
            break;
    }
    return "";
}

std::string explained_failure(const std::exception& error) {
    const Failure failure = failure_with_text(error);
    std::string text = error.what();
    // Texts of kind other pass through untouched, with no sentence added.
    if (failure.kind == FailureKind::other) return text;
    const std::string sentence = failure_sentence(failure.kind);
    const std::string& words = failure.system_text;
    // The system's words are told in Persian wherever the command's text repeats them.
    const std::string persian = *failure.persian ? failure.persian : words;
    // The last place the command's text holds the system's words decides the form. When the words
    // end the text, as in save failed: disk I/O error, the result is save failed: followed by the
    // sentence, then the Persian words in parentheses. Elsewhere in the text they are replaced by
    // the Persian words and the sentence is appended after a Persian semicolon. When they are not
    // found, only the sentence is appended.
    const auto at = words.empty() ? std::string::npos : text.rfind(words);
    if (at != std::string::npos && at + words.size() == text.size()) {
        return text.substr(0, at) + sentence + " (" + persian + ")";
    }
    if (at != std::string::npos) text.replace(at, words.size(), persian);
    return text + "؛ " + sentence;
}

}  // namespace kilomark
