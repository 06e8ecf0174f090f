// Every account, party, product, invoice, invoice line, money row, cheque and stock movement as one JSON
// document. Nothing is filtered out: inactive and cancelled rows are included.
#include <algorithm>
#include <filesystem>

#include "commands/export/export_commands.h"
#include "commands/export/export_queries.h"

namespace kilomark {

namespace {

// Room for the reply taken up front: about three bytes of JSON per byte of the file (the file also holds
// indexes and rows the export leaves out; the reply repeats every key on every row). Room not written
// to is never touched, so a generous guess costs no memory; a short one only means the text grows.
std::size_t expected_reply_bytes(Connection& conn) {
    constexpr std::uintmax_t kMost = std::uintmax_t{1} << 30;
    const char* file = sqlite3_db_filename(conn.handle(), "main");
    std::error_code failed;
    const std::uintmax_t size = file && *file ? std::filesystem::file_size(file, failed) : 0;
    return failed ? 0 : static_cast<std::size_t>(std::min(size * 3, kMost));
}

}  // namespace

Reply export_records(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    return Reply::json_written(with_db_error(kExportReadFailed, [&] {
        return read_row_lists(conn, export_lists(read_export_sums(conn)), {}, expected_reply_bytes(conn));
    }));
}

}  // namespace kilomark
