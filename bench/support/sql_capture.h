#pragma once
// Records the SQL a command runs, with its parameters filled in, so the same statements can be replayed
// straight through SQLite (stepping every row and reading every column, building no JSON): the floor a
// command's own time is measured against.
#include <string>
#include <vector>

namespace kilomark::bench {

// While one of these lives, every statement run on any connection opened after its creation is recorded.
class SqlCapture {
public:
    SqlCapture();
    ~SqlCapture();
    std::vector<std::string> statements() const;
};

// Opens the file, replays the statements and answers how many values were read.
std::size_t replay_statements(const std::string& path, const std::vector<std::string>& statements);

}  // namespace kilomark::bench
