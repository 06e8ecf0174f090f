#pragma once
// A record described once: each member's reply key, the column expression its query reads it from, the
// struct member it fills, whether a saved record must carry it and which saves write it. The SELECT list,
// the row reader, the row writer, the JSON reader and the INSERT and UPDATE all follow from the
// description, in its order, which is the reply's key order. The page's reply types are checked against these descriptions (ui/src/lib/api/records.test.ts
// reads every `describe_record` in src/), so a key added on one side only fails there.
//
//     constexpr auto kCategoryRecord = describe_record<Category>("Category", Array::every_key, {{
//         {"id", "id", &Category::id},
//         {"name", "name", &Category::name, Sent::required},
//         {"kind", "kind", &Category::kind, Sent::required},
//     }});
//     "SELECT " + select_list(kCategoryRecord) + " FROM categories ..."; write_row(out, stmt, kCategoryRecord);
//     insert_sql(kCategoryRecord, "categories")  // INSERT INTO categories(name, kind) VALUES (:name, :kind)
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "args/args.h"
#include "args/record_reader.h"
#include "records/columns.h"
#include "records/json_text.h"
#include "records/row_text.h"

namespace kilomark {

// Whether a saved record must carry the key. An optional key that is absent keeps the value a default
// constructed struct holds; nullable members (std::optional) are never required.
enum class Sent { optional, required };

// Whether the record may also be sent as a JSON array of its values in key order.
enum class Array { refused, every_key };

// Which saves write a key read from the record's own table (its column is "<alias>.<name>", the alias
// of its "id"). A key read from another table or worked out by an expression is answered only: read
// from a save, checked and ignored.
enum class Saved { always, on_insert, never };

// The struct member a field fills: a member of one of the column kinds' types (columns.h).
template <class Record>
using MemberOf = EveryColumnKind::MemberPointer<Record>;

template <class Record>
struct RecordField {
    const char* key;
    const char* expression;  // the expression in the record's query, with that query's table aliases
    MemberOf<Record> member;
    Sent sent = Sent::optional;
    Saved saved = Saved::always;
};

// The record's fields, and the same as the columns its rows are read from and answered with (row_text.h):
// each field's key and expression, and the kind of its member.
template <class Record, std::size_t N>
struct RecordDescription {
    const char* name;  // names the record in a refusal: "Cheque"
    Array array;
    std::array<RecordField<Record>, N> fields;
    std::array<Column, N> columns;
    std::array<const char*, N> keys;
};

template <class Record, std::size_t N>
constexpr RecordDescription<Record, N> describe_record(const char* name, Array array,
                                                       const std::array<RecordField<Record>, N>& fields) {
    RecordDescription<Record, N> description{name, array, fields, {}, {}};
    for (std::size_t i = 0; i < N; ++i) {
        const ColumnKind kind =
            std::visit([]<class Member>(Member Record::*) { return kind_of_member<Member>(); }, fields[i].member);
        description.columns[i] = {fields[i].key, fields[i].expression, kind};
        description.keys[i] = fields[i].key;
    }
    return description;
}

// The column a save writes the field to ("v.plate" gives "plate"), or nothing when the field is answered
// only: read from another alias than the own one, or through an expression. The own alias is the "id"
// field's.
std::optional<std::string_view> saved_column(std::string_view column, std::string_view own_alias);

template <class Record, std::size_t N>
std::string_view own_alias(const RecordDescription<Record, N>& description) {
    for (const auto& field : description.fields) {
        if (std::string_view(field.key) != "id") continue;
        const std::string_view column = field.expression;
        const std::size_t dot = column.find('.');
        return dot == std::string_view::npos ? std::string_view() : column.substr(0, dot);
    }
    throw std::logic_error(std::string(description.name) + " has no id");
}

// The columns a save of the kind given writes, in the description's order: the key "id" never (it names
// the row), a field marked Saved::never never, a Saved::on_insert one only when `inserting`.
template <class Record, std::size_t N>
std::vector<std::string_view> saved_columns(const RecordDescription<Record, N>& description, bool inserting) {
    std::vector<std::string_view> columns;
    const std::string_view alias = own_alias(description);
    for (const auto& field : description.fields) {
        if (std::string_view(field.key) == "id" || field.saved == Saved::never) continue;
        if (field.saved == Saved::on_insert && !inserting) continue;
        if (const auto column = saved_column(field.expression, alias)) columns.push_back(*column);
    }
    return columns;
}

// "INSERT INTO <table>(a, b, <extra>...) VALUES (:a, :b, :<extra>...)": the saved columns, then the
// columns the writer works out itself (a plate's search key, the time it was made), each a named
// parameter of its own name. Bind the record with prepare_record and the extra columns by name.
std::string insert_statement(std::string_view table, const std::vector<std::string_view>& columns);
// "UPDATE <table> SET a=:a, b=:b, <assignment>... WHERE <where>" (the row named as :id): the saved columns,
// then the assignments the writer works out itself, written out ("plate_key=:plate_key").
std::string update_statement(std::string_view table, const std::vector<std::string_view>& columns,
                             std::initializer_list<std::string_view> assignments, std::string_view where);

template <class Record, std::size_t N>
std::string insert_sql(const RecordDescription<Record, N>& description, std::string_view table,
                       std::initializer_list<std::string_view> extra = {}) {
    auto columns = saved_columns(description, true);
    columns.insert(columns.end(), extra.begin(), extra.end());
    return insert_statement(table, columns);
}

template <class Record, std::size_t N>
std::string update_sql(const RecordDescription<Record, N>& description, std::string_view table,
                       std::string_view where, std::initializer_list<std::string_view> assignments = {}) {
    return update_statement(table, saved_columns(description, false), assignments, where);
}

// The statement prepared with every member of the record whose column it names as a parameter
// (":plate", and ":id") bound; its other parameters are the caller's: stmt.bind(":created_at", at).step().
template <class Record, std::size_t N>
Statement prepare_record(Connection& conn, std::string_view sql, const Record& record,
                         const RecordDescription<Record, N>& description) {
    Statement stmt = conn.prepare(sql);
    const std::string_view alias = own_alias(description);
    for (const auto& field : description.fields) {
        const auto column = saved_column(field.expression, alias);
        if (!column) continue;
        const int index = stmt.parameter_index((":" + std::string(*column)).c_str());
        if (index == 0) continue;
        std::visit([&](auto member) { stmt.bind(index, record.*member); }, field.member);
    }
    return stmt;
}

// The current row, columns from `first` on, as the struct.
template <class Record, std::size_t N>
Record read_row(const Statement& stmt, const RecordDescription<Record, N>& description, int first = 0) {
    Record record;
    int column = first;
    for (const auto& field : description.fields) {
        const int at = column++;
        std::visit(
            [&]<class Member>(Member Record::*member) {
                record.*member = ColumnTraits<kind_of_member<Member>()>::read(stmt, at, TextBytes::checked);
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

// The same for a record kept between calls whose one integer member of key `moving` moves with the clock:
// that member is written as the one-digit placeholder 0, and its place in `out`'s text is `moving_at`.
template <class Record, std::size_t N>
void write_record(JsonText& out, const Record& record, const RecordDescription<Record, N>& description,
                  std::string_view moving, std::size_t& moving_at) {
    out.begin_object();
    for (const auto& field : description.fields) {
        if (field.key != moving) {
            std::visit([&](auto member) { out.member(field.key, record.*member); }, field.member);
            continue;
        }
        out.key(field.key);
        moving_at = out.text().size();
        out.value(std::int64_t{0});
    }
    out.end_object();
}

// A record the page sent (an object, or an array where the description allows it), read key by key in
// the description's order: the first key that fails is the one refused. Failures throw ValueError.
template <class Record, std::size_t N>
Record read_record(SentValue value, const RecordDescription<Record, N>& description) {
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
            [&]<class Member>(Member Record::*member) {
                Member& target = record.*member;
                target = ColumnTraits<kind_of_member<Member>()>::from_json(r, field.key, required, std::move(target));
            },
            field.member);
    }
    return record;
}

}  // namespace kilomark
