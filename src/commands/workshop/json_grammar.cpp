/*
 * Checks a text against the JSON grammar without building a value. JsonGrammar walks the text once
 * with the cursor at_. Each reader returns false at the first mismatch; otherwise it leaves at_
 * just past what it accepted. Open arrays and objects are kept in the string open_ rather than in
 * recursive calls, so deep nesting costs heap memory, not call stack. is_one_json_value accepts
 * the text only when a single value, with optional whitespace around it, uses up all of it.
 */
#include "commands/workshop/json_grammar.h"

#include <string>

#include "sqlite/utf8.h"

namespace kilomark {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads one piece of the text at a time; each reader moves `at` past what it accepted.
class JsonGrammar {
public:
    explicit JsonGrammar(std::string_view text) : text_(text) {}

    // Text left after the value, as in "1 2", leaves at_ short of the end, so the check fails.
    bool one_value() {
        skip_white_space();
        if (!value()) return false;
        skip_white_space();
        return at_ == text_.size();
    }

private:
    // A value, with the arrays and objects it opens kept in `open_` instead of in nested calls.
    bool value() {
        for (;;) {
            skip_white_space();
            if (peek('[') || peek('{')) {
                const char opener = text_[at_++];
                skip_white_space();
                // An empty container closes at once and goes to the closing loop as a finished
                // value. Otherwise the opener is pushed, and for an object the first member's name
                // and colon are read before looping back for its value.
                if (peek(opener == '[' ? ']' : '}')) {
                    ++at_;
                } else {
                    open_.push_back(opener);
                    if (opener == '{' && !member_name()) return false;
                    continue;  // the first element or member value
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: close what ends here, or go on to the next element or member.
            for (;;) {
                if (open_.empty()) return true;
                skip_white_space();
                const char opener = open_.back();
                // A comma breaks back to the outer loop for the next element, or for the next
                // value after reading a member name. A trailing comma, as in "[1,]", then fails in
                // scalar on the ']'.
                if (peek(',')) {
                    ++at_;
                    if (opener == '{' && !member_name()) return false;
                    break;
                }
                // Anything other than a comma must be the matching closer, so a ']' met inside an
                // object fails.
                if (!peek(opener == '[' ? ']' : '}')) return false;
                ++at_;
                open_.pop_back();
            }
        }
    }

    // A member's name and its colon.
    bool member_name() {
        skip_white_space();
        if (!string()) return false;
        skip_white_space();
        if (!peek(':')) return false;
        ++at_;
        return true;
    }

    bool scalar() {
        if (peek('"')) return string();
        if (peek('-') || (at_ < text_.size() && is_digit(text_[at_]))) return number();
        return word("true") || word("false") || word("null");
    }

    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    // Called with at_ on the opening quote. A raw byte below 0x20 fails. A byte from 0x80 up takes
    // utf8_length, which returns 0 for malformed UTF-8. Reaching the end of the text before the
    // closing quote fails.
    bool string() {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape()) return false;
                continue;
            }
            const std::size_t length = c < 0x80 ? 1 : utf8_length(text_, at_);
            if (length == 0) return false;
            at_ += length;
        }
        return false;
    }

    bool escape() {
        ++at_;  // the backslash
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        if (std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos) return true;
        if (c != 'u' || text_.size() - at_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            if (!is_hex(text_[at_++])) return false;
        }
        return true;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number() {
        if (peek('-')) ++at_;
        // A leading 0 takes only itself, so "01" stops after the 0, and the stray 1 then fails
        // wherever the caller expects a separator or the end. A bare "-" or "1." fails in digits.
        if (peek('0')) {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (peek('.')) {
            ++at_;
            if (!digits()) return false;
        }
        if (peek('e') || peek('E')) {
            ++at_;
            if (peek('+') || peek('-')) ++at_;
            if (!digits()) return false;
        }
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        return at_ > start;
    }

    // Returns false at the end of the text, so every reader can peek without checking bounds
    // first.
    bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

    void skip_white_space() {
        // Skips only the four whitespace bytes that JSON allows; other Unicode spaces fail as
        // values.
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string open_;  // the arrays ('[') and objects ('{') open at `at_`, innermost last
};

}  // namespace

bool is_one_json_value(std::string_view text) { return JsonGrammar(text).one_value(); }

}  // namespace kilomark
