#pragma once
// A list reply that depends on the stored rows only, kept as its text while the shop's file is unchanged.
#include <filesystem>
#include <string>

#include "app.h"
#include "reply.h"
#include "store.h"

namespace kilomark {

// The kept text of `slot` when the active file is unchanged since it was written; else what
// `write_list(conn)` writes from a connection to that file, kept for the next call; a content of the list
// whose versions are `versions`.
template <typename WriteList>
Reply kept_list_reply(App& app, KeptAnswer<std::string>& slot, ListVersions& versions, WriteList&& write_list) {
    const std::filesystem::path file = app.database().active_file();
    const auto kept = slot.get([&] { return app.log_keeper().version_of(file); },
                               [&] {
                                   Connection conn = open_connection(file);
                                   return write_list(conn);
                               });
    return Reply::kept(kept).versioned_by(versions);
}

}  // namespace kilomark
