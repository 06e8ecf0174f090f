#pragma once
// Store operations on cheques, for the commands, the cheque life cycle and the sample-shop builder.
// Failures: CommandError. None opens a transaction: each write is one statement.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/books/cheque.h"

namespace kilomark::books {

// Inserts a pending cheque (no id) or edits a pending one of the same kind; answers its id.
// `created_at` is written on insert only.
std::int64_t write_cheque(Connection& conn, const Cheque& cheque, std::int64_t created_at);
// The stored status; "چک پیدا نشد" when no cheque has the id.
std::string read_cheque_status(Connection& conn, std::int64_t id);
// The cheques with their names as a JSON array, each as write_cheque_row writes it; `tail` follows
// "WHERE " and binds `values` as ?1, ?2, ...
std::string cheque_list_json(Connection& conn, std::string_view tail, std::initializer_list<std::int64_t> values);
// Deletes a pending or bounced cheque; a cleared one is refused.
void remove_cheque(Connection& conn, std::int64_t id);

}  // namespace kilomark::books
