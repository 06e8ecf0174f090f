#pragma once
// Small steps several tests share.
#include <string>

#include "test_support.h"

namespace kilomark::testing {

inline void store_backup_destination(Shop& shop, const std::string& destination) {
    auto conn = shop.connect();
    conn.run("UPDATE tarvo_settings SET value=?1 WHERE key='backup_destination'", destination);
}

// "sample.db" prepared and the sample flag raised, as opening the sample shop leaves them.
inline void open_sample_shop(Shop& shop) {
    prepare_database_file(shop.database().sample_file());
    shop.database().sample_mode->store(true);
}

inline std::string history_rows(const std::filesystem::path& file) {
    auto conn = open_connection(file);
    return scalar(conn, "SELECT count(*) FROM backup_history");
}

}  // namespace kilomark::testing
