/*
 * Pulls each CHECK expression out of CREATE TABLE text with a small scanner: it finds the column
 * list's opening bracket, splits the list at its top-level commas, names each part by its first
 * word (empty for a table constraint) and collects every bracketed CHECK in the part. Quoted names
 * and literals are stepped over whole, so brackets, commas and the word check inside them are
 * ignored.
 */
#include "checks/declared_checks.h"

#include <cctype>

namespace kilomark {

namespace {

// The index just past a quoted name or literal that opens at `at`.
std::size_t past_quote(std::string_view sql, std::size_t at) {
    // Doubled quotes need no case of their own: 'it''s' reads as two adjacent literals, 'it' and
    // 's'. An unclosed quote runs to the end of the text.
    const char close = sql[at] == '[' ? ']' : sql[at];
    const std::size_t end = sql.find(close, at + 1);
    return end == std::string_view::npos ? sql.size() : end + 1;
}

bool opens_quote(char c) { return c == '\'' || c == '"' || c == '`' || c == '['; }

// The parts of the bracketed list that opens at `open`, split at its own commas.
std::vector<std::string_view> top_level_parts(std::string_view sql, std::size_t open) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = open + 1;
    // The bracket at open lifts depth to 1, so only commas at depth 1 split, and the bracket that
    // brings depth back to 0 ends the list.
    for (std::size_t i = open; i < sql.size();) {
        const char c = sql[i];
        if (opens_quote(c)) {
            i = past_quote(sql, i);
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) {
            parts.push_back(sql.substr(start, i - start));
            break;
        }
        if (c == ',' && depth == 1) {
            parts.push_back(sql.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    return parts;
}

std::string lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first word of a part: a column's name, or a table constraint's keyword.
std::string first_word(std::string_view part) {
    std::size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
    if (i < part.size() && opens_quote(part[i])) {
        const std::size_t end = past_quote(part, i);
        // The quotes are dropped: "price" or [price] gives price.
        return std::string(part.substr(i + 1, end - i - 2));
    }
    std::size_t end = i;
    while (end < part.size() && is_word_char(part[end])) ++end;
    return std::string(part.substr(i, end - i));
}

bool is_table_constraint(const std::string& word) {
    const std::string w = lower(word);
    return w == "check" || w == "constraint" || w == "primary" || w == "unique" || w == "foreign";
}

// Every CHECK(...) of one part, outside quotes.
void add_checks_of(std::string_view part, const std::string& column, std::vector<DeclaredCheck>& checks) {
    for (std::size_t i = 0; i < part.size();) {
        if (opens_quote(part[i])) {
            i = past_quote(part, i);
            continue;
        }
        const bool word_start = i == 0 || !is_word_char(part[i - 1]);
        // Whole word only, case ignored: check_total or unchecked is passed over.
        if (!word_start || lower(part.substr(i, 5)) != "check" || (i + 5 < part.size() && is_word_char(part[i + 5]))) {
            ++i;
            continue;
        }
        std::size_t open = i + 5;
        while (open < part.size() && std::isspace(static_cast<unsigned char>(part[open]))) ++open;
        if (open >= part.size() || part[open] != '(') {
            ++i;
            continue;
        }
        int depth = 0;
        std::size_t close = open;
        for (; close < part.size(); ++close) {
            if (opens_quote(part[close])) {
                // Steps onto the literal's last character so that the loop's ++close lands just
                // past it; the ')' inside 'a)' does not close the CHECK.
                close = past_quote(part, close) - 1;
                continue;
            }
            if (part[close] == '(') ++depth;
            if (part[close] == ')' && --depth == 0) break;
        }
        checks.push_back({column, std::string(part.substr(open + 1, close - open - 1))});
        i = close;
    }
}

}  // namespace

std::vector<DeclaredCheck> declared_checks(std::string_view create_table) {
    std::vector<DeclaredCheck> checks;
    std::size_t open = 0;
    while (open < create_table.size() && create_table[open] != '(') {
        // Quoted table names are skipped, so a '(' inside one is not taken for the column list.
        open = opens_quote(create_table[open]) ? past_quote(create_table, open) : open + 1;
    }
    if (open >= create_table.size()) return checks;
    for (const std::string_view part : top_level_parts(create_table, open)) {
        const std::string word = first_word(part);
        add_checks_of(part, is_table_constraint(word) ? std::string() : word, checks);
    }
    return checks;
}

}  // namespace kilomark
