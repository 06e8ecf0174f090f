#pragma once
// A record described once: each member's reply key, the column expression its query reads it from, the
// struct member it fills, and whether a saved record must carry it. The SELECT list, the row reader, the
// row writer and the JSON reader all follow from the description, in its order, which is the reply's key
// order. The page's reply types are checked against these descriptions (ui/src/lib/api/records.test.ts
// reads every `describe_record` in src/), so a key added on one side only fails there.
//
//     constexpr auto kCategoryRecord = describe_record<Category>("Category", Array::every_key, {{
//         {"id", "id", &Category::id},
//         {"name", "name", &Category::name, Sent::required},
//         {"kind", "kind", &Category::kind, Sent::required},
//     }});
//     "SELECT " + select_list(kCategoryRecord) + " FROM categories ..."; write_row(out, stmt, kCategoryRecord);
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "args.h"
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

// Whether a saved record must carry the key. An optional key that is absent keeps the value a default
// constructed struct holds; nullable members (std::optional) are never required.
enum class Sent { optional, required };

// Whether the record may also be sent as a JSON array of its values in key order.
enum class Array { refused, every_key };

template <class Record>
using MemberOf = std::variant<std::int64_t Record::*, std::optional<std::int64_t> Record::*, std::string Record::*,
                              std::optional<std::string> Record::*, bool Record::*>;

template <class Record>
struct RecordField {
    const char* key;
    const char* column;  // the expression in the record's query, with that query's table aliases
    MemberOf<Record> member;
    Sent sent = Sent::optional;
};

template <class Record, std::size_t N>
struct RecordDescription {
    const char* name;  // names the record in a refusal: "Cheque"
    Array array;
    std::array<RecordField<Record>, N> fields;
    std::array<const char*, N> keys;
};

template <class Record, std::size_t N>
constexpr RecordDescription<Record, N> describe_record(const char* name, Array array,
                                                       const std::array<RecordField<Record>, N>& fields) {
    RecordDescription<Record, N> description{name, array, fields, {}};
    for (std::size_t i = 0; i < N; ++i) description.keys[i] = fields[i].key;
    return description;
}

// A key read from another expression than its description's: a figure the caller works out another
// way reads as "0" or "NULL".
struct ColumnInstead {
    std::string_view key;
    const char* column;
};

// The columns of the description joined for a SELECT: "c.id, c.kind, ...".
template <class Record, std::size_t N>
std::string select_list(const RecordDescription<Record, N>& description,
                        std::initializer_list<ColumnInstead> instead = {}) {
    std::string list;
    for (const auto& field : description.fields) {
        if (!list.empty()) list += ", ";
        const char* column = field.column;
        for (const ColumnInstead& other : instead) {
            if (other.key == field.key) column = other.column;
        }
        list += column;
    }
    return list;
}

// The current row, whose columns from `first` on are the description's, as its reply object; texts are
// written from the row without a copy. SqliteError when a column holds another type.
template <class Record, std::size_t N>
void write_row(JsonText& out, const Statement& stmt, const RecordDescription<Record, N>& description, int first = 0) {
    out.begin_object();
    int column = first;
    for (const auto& field : description.fields) {
        out.key(field.key);
        const int at = column++;
        std::visit(
            [&]<typename Value>(Value Record::*) {
                if constexpr (std::is_same_v<Value, std::int64_t>) out.value(integer_column(stmt, at));
                if constexpr (std::is_same_v<Value, std::optional<std::int64_t>>) out.value(optional_integer_column(stmt, at));
                if constexpr (std::is_same_v<Value, std::string>) out.value(text_column_view(stmt, at));
                if constexpr (std::is_same_v<Value, std::optional<std::string>>) out.value(optional_text_column_view(stmt, at));
                if constexpr (std::is_same_v<Value, bool>) out.value(boolean_column(stmt, at));
            },
            field.member);
    }
    out.end_object();
}

// The current row, columns from `first` on, as the struct.
template <class Record, std::size_t N>
Record read_row(const Statement& stmt, const RecordDescription<Record, N>& description, int first = 0) {
    Record record;
    int column = first;
    for (const auto& field : description.fields) {
        const int at = column++;
        std::visit(
            [&]<typename Value>(Value Record::*member) {
                Value& target = record.*member;
                if constexpr (std::is_same_v<Value, std::int64_t>) target = integer_column(stmt, at);
                if constexpr (std::is_same_v<Value, std::optional<std::int64_t>>) target = optional_integer_column(stmt, at);
                if constexpr (std::is_same_v<Value, std::string>) target = text_column(stmt, at);
                if constexpr (std::is_same_v<Value, std::optional<std::string>>) target = optional_text_column(stmt, at);
                if constexpr (std::is_same_v<Value, bool>) target = boolean_column(stmt, at);
            },
            field.member);
    }
    return record;
}

// The struct as its reply object.
template <class Record, std::size_t N>
void write_record(JsonText& out, const Record& record, const RecordDescription<Record, N>& description) {
    out.begin_object();
    for (const auto& field : description.fields) {
        std::visit([&](auto member) { out.member(field.key, record.*member); }, field.member);
    }
    out.end_object();
}

// A record the page sent (an object, or an array where the description allows it), read key by key in
// the description's order: the first key that fails is the one refused. Failures throw ValueError.
template <class Record, std::size_t N>
Record read_record(const json& value, const RecordDescription<Record, N>& description) {
    std::optional<RecordReader> reader;
    if (description.array == Array::every_key) {
        reader.emplace(value, description.name, description.keys, RecordReader::ArrayLength::every_key);
    } else {
        reader.emplace(value, description.name);
    }
    const RecordReader& r = *reader;
    Record record;
    for (const auto& field : description.fields) {
        const bool required = field.sent == Sent::required;
        std::visit(
            [&]<typename Value>(Value Record::*member) {
                Value& target = record.*member;
                if constexpr (std::is_same_v<Value, std::int64_t>)
                    target = required ? r.integer(field.key) : r.integer_or(field.key, target);
                if constexpr (std::is_same_v<Value, std::optional<std::int64_t>>) target = r.optional_integer(field.key);
                if constexpr (std::is_same_v<Value, std::string>)
                    target = required ? r.text(field.key) : r.text_or(field.key, std::move(target));
                if constexpr (std::is_same_v<Value, std::optional<std::string>>) target = r.optional_text(field.key);
                if constexpr (std::is_same_v<Value, bool>)
                    target = required ? r.boolean(field.key) : r.boolean_or(field.key, target);
            },
            field.member);
    }
    return record;
}

}  // namespace kilomark
