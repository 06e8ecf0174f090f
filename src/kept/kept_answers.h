#pragma once
// Lists kept in memory between calls: the due poller, the home page and the product picker ask for the
// same lists again and again, and reading every row they depend on each time is most of their cost.
// After a commit of the program's own a list is brought up to date from the rows the commit touched
// (change_log.h); after anything else it is read whole again.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kept/kept_records.h"
#include "kept/kept_versions.h"
#include "store/change_log.h"
#include "store/log_keeper.h"

namespace kilomark {

// Thrown by a build or a patch whose read began after the file had moved past the version it was asked
// to read at: the call looks at the file again.
struct KeptReadMoved {};

// One list's kept part (what depends on the stored rows only), with the version of the file it was read
// from (and the argument it was read for, such as a list's last day). At most one is kept.
template <typename T>
class KeptAnswer {
public:
    // What `patch` answers: a part brought up to date, nothing new (null: the kept one still holds), or
    // nothing at all (read the list whole).
    using Patched = std::optional<std::shared_ptr<const T>>;

    // The kept part when `read_version()` still answers the version it was read at. When the file moved
    // on by commits the chain relates (`changes_between(kept version, now)` answers what they touched),
    // `patch(kept, touched, now)` brings it up to date; otherwise (a gap, another file, another argument)
    // what `build(now)` reads, kept when there is a version to keep it by (none: `build(nullopt)` reads
    // afresh, nothing kept). A build or a patch reads every row from one snapshot of the file taken at
    // the version it is given, or throws KeptReadMoved when a commit landed first: then the version is
    // read again, so a commit is counted once, in the version and the rows together. One call at a time
    // looks and builds: a call that comes meanwhile waits.
    template <typename ReadVersion, typename ChangesBetween, typename Build, typename Patch>
    std::shared_ptr<const T> get(std::int64_t argument, ReadVersion&& read_version, ChangesBetween&& changes_between,
                                 Build&& build, Patch&& patch) {
        std::unique_lock lock(mutex_);
        // Each try loses only to a commit landing in the moment between its version and its snapshot.
        constexpr int kTries = 4;
        for (int tried = 0; tried < kTries; ++tried) {
            const std::optional<FileVersion> version = read_version();
            if (!version) break;
            if (kept_ && argument == argument_) {
                if (*version == version_) return kept_;
                if (const std::optional<Touched> touched = changes_between(version_, *version)) {
                    Patched patched;
                    try {
                        patched = patch(*kept_, *touched, *version);
                    } catch (const KeptReadMoved&) {
                        continue;  // the kept part still holds at its own version
                    } catch (...) {
                        // A row that fails its read: the whole read fails as a program that keeps nothing
                        // fails, with the same words.
                    }
                    if (patched) {
                        if (*patched) kept_ = std::move(*patched);
                        version_ = *version;
                        ++kept_patches_;
                        return kept_;
                    }
                }
            }
            kept_.reset();
            try {
                kept_ = std::make_shared<const T>(build(std::optional<FileVersion>(*version)));
            } catch (const KeptReadMoved&) {
                continue;
            }
            version_ = *version;
            argument_ = argument;
            ++kept_builds_;
            return kept_;
        }
        kept_.reset();
        lock.unlock();
        return std::make_shared<const T>(build(std::optional<FileVersion>()));
    }

    // How many times a part was read whole and kept, and how many times one was patched (for tests of
    // when memory is used and what is read).
    std::uint64_t kept_builds() const {
        std::lock_guard lock(mutex_);
        return kept_builds_;
    }
    std::uint64_t kept_patches() const {
        std::lock_guard lock(mutex_);
        return kept_patches_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> kept_;
    FileVersion version_;
    std::int64_t argument_ = 0;
    std::uint64_t kept_builds_ = 0;
    std::uint64_t kept_patches_ = 0;
};

class KeptServiceDues;  // commands/workshop/kept_service_dues.h

// The versions of each list the page keeps, by which it is sent only what changed since it last asked.
struct ListVersionsOfLists {
    ListVersions vehicles, parties, products, accounts, categories, service_dues, due_expenses, due_cheques;
};

struct KeptAnswers {
    KeptAnswer<KeptServiceDues> service_dues;  // the reminders but their estimated odometers
    // Replies in which nothing moves with the clock: the lookup lists every page and picker asks for, and
    // the due lists of the minute's poll (for the last day they were asked for).
    KeptAnswer<KeptRecords> products;
    KeptAnswer<KeptRecords> vehicles;
    KeptAnswer<KeptRecords> parties;
    KeptAnswer<KeptRecords> accounts;
    KeptAnswer<std::string> categories;
    KeptAnswer<KeptRecords> due_expenses;
    KeptAnswer<std::string> due_cheques;
    ListVersionsOfLists versions;
};


}  // namespace kilomark
