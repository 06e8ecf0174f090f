/*
 * Reads the main database's bytes and size through the sqlite3_file that SQLite itself keeps,
 * which it finds with the file-pointer file control, so no second descriptor of the file is opened
 * or closed.
 */
#include "file_bytes.h"

namespace kilomark {

namespace {

sqlite3_file* main_file_of(Connection& conn) {
    sqlite3_file* file = nullptr;
    const int rc = sqlite3_file_control(conn.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    // A null pMethods means SQLite has not opened the file, so that case counts as no file.
    return rc == SQLITE_OK && file && file->pMethods ? file : nullptr;
}

}  // namespace

bool read_database_bytes(Connection& conn, std::span<unsigned char> into, std::int64_t offset) {
    sqlite3_file* file = main_file_of(conn);
    if (!file) return false;
    return file->pMethods->xRead(file, into.data(), static_cast<int>(into.size()), offset) == SQLITE_OK;
}

std::optional<std::int64_t> database_file_size(Connection& conn) {
    sqlite3_file* file = main_file_of(conn);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) return std::nullopt;
    return size;
}

}  // namespace kilomark
