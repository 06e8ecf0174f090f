#pragma once
#include <string>

#include "base/json_args.h"

namespace kilomark {

// What a backup or a restore answers; a failure is an error text instead, so success is always true.
struct BackupResult {
    bool success = true;
    std::string message;
    std::string destination;  // the file written; for a restore, the file restored from
};

inline ordered_json to_json(const BackupResult& result) {
    return ordered_json{{"success", result.success}, {"message", result.message}, {"destination", result.destination}};
}

}  // namespace kilomark
