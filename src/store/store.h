#pragma once
// The one place where database files are opened and made ready.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/command_error.h"
#include "sqlite/connection.h"

namespace kilomark {

inline constexpr const char* kMainDatabaseFile = "kilomark.db";
inline constexpr const char* kSampleDatabaseFile = "sample.db";

// A file made by a later version of the program: its tables may hold what this version would break.
class NewerSchemaError : public CommandError {
public:
    NewerSchemaError();
};

// The shared state every command receives. Copies share the sample mode flag; a value without a flag
// always means "kilomark.db".
struct Database {
    std::filesystem::path data_folder;
    std::shared_ptr<std::atomic<bool>> sample_mode;

    bool sample_active() const { return sample_mode && sample_mode->load(); }
    std::filesystem::path active_file() const;
    std::filesystem::path main_file() const { return data_folder / kMainDatabaseFile; }
    std::filesystem::path sample_file() const { return data_folder / kSampleDatabaseFile; }
};

// Every function below reports failure as CommandError with the store's Persian message.

// Opens a connection with the program's pragmas; the file is created when missing.
Connection open_connection(const std::filesystem::path& path);
Connection open_active_connection(const Database& db);
Database main_database_of(const std::filesystem::path& data_folder);

// Opens an existing file to read it without writing to it or beside it: as immutable when no log or
// journal lies beside it (no lock taken, no "-shm" made, the header left as it is), else read-only,
// reading the log it has. CommandError when it cannot be opened.
Connection open_to_look(const std::filesystem::path& path);

// The version the file records: 0 when it records none (a file no migration has run on yet).
// SqliteError when it cannot be read.
std::int64_t recorded_schema_version(Connection& conn);

// Refuses with NewerSchemaError a file whose schema_migrations records a version above this program's;
// reads only. CommandError when the version cannot be read.
void refuse_newer_file(Connection& conn);

// WAL journal, migrations and seed rows; closes its connection. An existing file a later version made is
// refused (NewerSchemaError) before anything is written to it or beside it.
void prepare_database_file(const std::filesystem::path& path);
// Applies every migration not yet recorded; the connection stays open. A file that records a version
// above this program's is refused with NewerSchemaError before anything is written to it.
void run_migrations(Connection& conn);
// The same, applying only the migrations up to `version`: the schema a file of that version carries.
void run_migrations_up_to(Connection& conn, std::int64_t version);

// The newest version schema_migrations records; nullopt when it records none. SqliteError when the table
// cannot be read or holds a version that is not an integer.
std::optional<std::int64_t> read_schema_version(Connection& conn);
// The version the last of this program's migrations brings a file to.
std::int64_t newest_schema_version();

std::string format_migration_commit_error(std::uint64_t version, const SqliteError& error);

}  // namespace kilomark
