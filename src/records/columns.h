#pragma once
// What a column holds, said once for every part of the core that reads rows: the records a page sends
// and receives (record.h), the reply-only rows (row_text.h), the lists answered several at once and the
// export's records (commands/export/row_lists.h). A column is described by a `Column`; what it holds is
// one of the `ColumnKind`s; `ColumnTraits` gives each kind its struct member type, its checked read and
// its read from a page's JSON; `read_column` is the one switch from a kind known at run time to its read.
// A new kind is added here and nowhere else in the core: in the enum, its traits, `EveryColumnKind` and
// the switch (the compiler names a kind the switch leaves out).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "sqlite/column_reads.h"

namespace kilomark {

// What a column holds, read by the checked read of that name; another type is refused as those refuse it.
enum class ColumnKind { integer, integer_or_null, text, text_or_null, flag };

// Sums added up from one scan, by the id they belong to.
using SumsById = std::unordered_map<std::int64_t, std::int64_t>;

// One column of a row: its reply key, the expression its query reads it from (with that query's table
// aliases), and what it holds.
struct Column {
    const char* key;
    const char* expression;
    ColumnKind kind;
    // When set, the (integer) column holds an id and the reply carries its sum from here, 0 when absent:
    // for sums added up from one scan instead of one look-up per row.
    const SumsById* sum_of_id = nullptr;
};

// The integer `column` answers for `value`: the value itself, or where the column names an id, that id's
// sum (0 when it has none).
inline std::int64_t answered_integer(const Column& column, std::int64_t value) {
    if (!column.sum_of_id) return value;
    const auto found = column.sum_of_id->find(value);
    return found == column.sum_of_id->end() ? 0 : found->second;
}

// A key read from another expression than its description's: a figure the caller works out another
// way reads as "0" or "NULL".
struct ColumnInstead {
    std::string_view key;
    const char* expression;
};

// The columns' expressions joined for a SELECT: "c.id, c.kind, ...".
std::string select_list(std::span<const Column> columns, std::initializer_list<ColumnInstead> instead = {});

// How a text column's bytes are read: refused unless they are UTF-8 (a reply that must not carry a
// damaged text), or as stored, for a writer that mends them where it writes them (the export).
enum class TextBytes { checked, as_stored };

// Each kind's struct member (`Member`), its read from the current row (`read`, a text without a copy,
// valid until the row moves on) and its read from a record a page sent (`from_json`: `required` keys must
// be there, an optional one that is absent keeps `current`; a nullable kind is never required).
template <ColumnKind>
struct ColumnTraits;

template <>
struct ColumnTraits<ColumnKind::integer> {
    using Member = std::int64_t;
    static std::int64_t read(const Statement& stmt, int at, TextBytes) { return integer_column(stmt, at); }
    template <class Reader>
    static Member from_json(const Reader& r, const char* key, bool required, Member current) {
        return required ? r.integer(key) : r.integer_or(key, current);
    }
};

template <>
struct ColumnTraits<ColumnKind::integer_or_null> {
    using Member = std::optional<std::int64_t>;
    static std::optional<std::int64_t> read(const Statement& stmt, int at, TextBytes) {
        return optional_integer_column(stmt, at);
    }
    template <class Reader>
    static Member from_json(const Reader& r, const char* key, bool, Member) {
        return r.optional_integer(key);
    }
};

template <>
struct ColumnTraits<ColumnKind::text> {
    using Member = std::string;
    static std::string_view read(const Statement& stmt, int at, TextBytes bytes) {
        return bytes == TextBytes::checked ? text_column_view(stmt, at) : text_bytes_column_view(stmt, at);
    }
    template <class Reader>
    static Member from_json(const Reader& r, const char* key, bool required, Member current) {
        return required ? r.text(key) : r.text_or(key, std::move(current));
    }
};

template <>
struct ColumnTraits<ColumnKind::text_or_null> {
    using Member = std::optional<std::string>;
    static std::optional<std::string_view> read(const Statement& stmt, int at, TextBytes bytes) {
        return bytes == TextBytes::checked ? optional_text_column_view(stmt, at)
                                           : optional_text_bytes_column_view(stmt, at);
    }
    template <class Reader>
    static Member from_json(const Reader& r, const char* key, bool, Member) {
        return r.optional_text(key);
    }
};

template <>
struct ColumnTraits<ColumnKind::flag> {
    using Member = bool;
    static bool read(const Statement& stmt, int at, TextBytes) { return boolean_column(stmt, at); }
    template <class Reader>
    static Member from_json(const Reader& r, const char* key, bool required, Member current) {
        return required ? r.boolean(key) : r.boolean_or(key, current);
    }
};

// Every kind, for what is made of one piece per kind: a pointer to a struct member of any kind's type.
template <ColumnKind... Kinds>
struct ColumnKinds {
    template <class Record>
    using MemberPointer = std::variant<typename ColumnTraits<Kinds>::Member Record::*...>;

    // The kind whose struct member is of type `Member`.
    template <class Member>
    static constexpr ColumnKind holding() {
        constexpr bool holds[] = {std::is_same_v<Member, typename ColumnTraits<Kinds>::Member>...};
        constexpr ColumnKind kinds[] = {Kinds...};
        static_assert((0 + ... + int(std::is_same_v<Member, typename ColumnTraits<Kinds>::Member>)) == 1,
                      "no column kind holds a member of this type");
        std::size_t i = 0;
        while (!holds[i]) ++i;
        return kinds[i];
    }
};
using EveryColumnKind = ColumnKinds<ColumnKind::integer, ColumnKind::integer_or_null, ColumnKind::text,
                                    ColumnKind::text_or_null, ColumnKind::flag>;

template <class Member>
constexpr ColumnKind kind_of_member() {
    return EveryColumnKind::holding<Member>();
}

// Reads column `at` of the current row as `kind` and hands the value to `use`: an std::int64_t, an
// std::optional<std::int64_t>, an std::string_view, an std::optional<std::string_view> or a bool.
// A value of another type (or bytes that are not UTF-8, when checked) throws SqliteError.
template <class Use>
void read_column(const Statement& stmt, int at, ColumnKind kind, TextBytes bytes, Use&& use) {
    switch (kind) {
        using enum ColumnKind;
        case integer: use(ColumnTraits<integer>::read(stmt, at, bytes)); return;
        case integer_or_null: use(ColumnTraits<integer_or_null>::read(stmt, at, bytes)); return;
        case text: use(ColumnTraits<text>::read(stmt, at, bytes)); return;
        case text_or_null: use(ColumnTraits<text_or_null>::read(stmt, at, bytes)); return;
        case flag: use(ColumnTraits<flag>::read(stmt, at, bytes)); return;
    }
}

}  // namespace kilomark
