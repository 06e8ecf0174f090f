#pragma once
// Lists kept in memory between calls while the shop's file is unchanged: the due poller, the home page
// and the product picker ask for the same lists again and again, and reading every row they depend on
// each time is most of their cost.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kept_versions.h"
#include "log_keeper.h"

namespace kilomark {

// One list's kept part (what depends on the stored rows only), with the version of the file it was read
// from. At most one is kept; it is freed as soon as a call finds the file changed.
template <typename T>
class KeptAnswer {
public:
    // The kept part when `read_version()` still answers the version it was read at; else what `build()`
    // reads, kept when there is a version to keep it by (none: built afresh, nothing kept). The version is
    // read before `build` reads a row, so a commit that lands during a build makes the next call build
    // again. One call at a time looks and builds: a call that comes during a build waits for it.
    template <typename ReadVersion, typename Build>
    std::shared_ptr<const T> get(ReadVersion&& read_version, Build&& build) {
        std::unique_lock lock(mutex_);
        const std::optional<FileVersion> version = read_version();
        if (kept_ && version && *version == version_) return kept_;
        kept_.reset();
        if (!version) {
            lock.unlock();
            return std::make_shared<const T>(build());
        }
        kept_ = std::make_shared<const T>(build());
        version_ = *version;
        ++kept_builds_;
        return kept_;
    }

    // How many times a part was read and kept (for tests of when memory is used).
    std::uint64_t kept_builds() const {
        std::lock_guard lock(mutex_);
        return kept_builds_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> kept_;
    FileVersion version_;
    std::uint64_t kept_builds_ = 0;
};

class KeptServiceDues;  // commands/workshop/kept_service_dues.h

// The versions of each list the page keeps, by which it is sent only what changed since it last asked.
struct ListVersionsOfLists {
    ListVersions vehicles, parties, products, accounts, categories, service_dues, due_expenses, due_cheques;
};

struct KeptAnswers {
    KeptAnswer<KeptServiceDues> service_dues;  // the reminders but their estimated odometers
    // Replies in which nothing moves with the clock: the lookup lists every page and picker asks for.
    KeptAnswer<std::string> products;
    KeptAnswer<std::string> vehicles;
    KeptAnswer<std::string> parties;
    KeptAnswer<std::string> accounts;
    ListVersionsOfLists versions;
};


}  // namespace kilomark
