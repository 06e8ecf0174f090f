#pragma once
#include "base/command_error.h"
#include "sqlite/connection.h"

namespace kilomark {

// A write transaction ("BEGIN IMMEDIATE") whose begin and commit failures are answered as the
// operation's own database error: `failure`, ": " and SQLite's text. Rolls back unless committed.
class WriteTransaction {
public:
    WriteTransaction(Connection& conn, const char* failure);
    void commit();

private:
    const char* failure_;
    Transaction transaction_;
};

}  // namespace kilomark
