#pragma once
// A list the page keeps, held as its records rather than one text: a change re-reads the few records it
// touched and puts them in place, and the records in between are shared with the content before.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kept/kept_rows.h"
#include "store/change_log.h"

namespace kilomark {

// Where a record stands in its list: the list's ORDER BY, as numbers and one text (compared byte by
// byte, as SQLite compares texts), in the order a, b, text, c.
struct SortKey {
    std::int64_t a = 0, b = 0;
    std::string text;
    std::int64_t c = 0;
    auto operator<=>(const SortKey&) const = default;
};

// A row of another table a record shows a column of (an owner's name, an account's name).
struct ShownRow {
    const char* table = "";
    std::int64_t id = 0;
};

struct KeptRecord {
    std::int64_t group = 0;  // what the record is read again by (its id; a reminder's vehicle)
    SortKey key;
    std::string text;  // its JSON, with a one-digit placeholder for a moving number
    std::uint64_t hash = 0;
    std::size_t number_at = std::string::npos;  // the placeholder, from the record's start
    std::vector<ShownRow> shows;
    // What the moving number is worked out from (the reminders' estimate: last reading, its date, km a day).
    std::int64_t basis[3] = {0, 0, 0};
};
using KeptRecordPtr = std::shared_ptr<const KeptRecord>;

// The record with its hash set.
KeptRecordPtr kept_record(KeptRecord record);

class KeptRecords final : public RowSource {
public:
    // Records in list order; `limit`: the list's LIMIT, when it has one.
    explicit KeptRecords(std::vector<KeptRecordPtr> records, std::optional<std::size_t> limit = std::nullopt);
    // Moved only as it is made, before anyone reads it.
    KeptRecords(KeptRecords&& other) noexcept
        : RowSource(other), records_(std::move(other.records_)), hashes_(std::move(other.hashes_)),
          groups_(std::move(other.groups_)), bases_(std::move(other.bases_)),
          limit_(other.limit_), edit_(std::move(other.edit_)), text_(std::move(other.text_)) {}

    std::size_t size() const override { return records_.size(); }
    std::string_view record(std::size_t i) const override { return records_[i]->text; }
    std::size_t number_at(std::size_t i) const override { return records_[i]->number_at; }
    const std::vector<std::uint64_t>& text_hashes() const override { return hashes_; }
    const ListEdit* edit() const override { return edit_ ? &*edit_ : nullptr; }
    std::shared_ptr<const std::string> whole_text() const override { return text(); }
    const KeptRecord& operator[](std::size_t i) const { return *records_[i]; }
    // Record i's basis, read without reaching the record.
    const std::array<std::int64_t, 3>& basis(std::size_t i) const { return bases_[i]; }

    // The groups of the records that show a row `touched` changed, for each table named in `tables`.
    std::set<std::int64_t> groups_showing(const Touched& touched, std::initializer_list<const char*> tables) const;

    // These records with every record of `groups` taken out and `read` (each group's records as read
    // again, in list order within a group) put in their places. Nothing when the list cannot be made so:
    // it stood at its limit and lost a record, whose place a record not kept would take.
    std::optional<std::shared_ptr<const KeptRecords>> patched(const std::set<std::int64_t>& groups,
                                                              std::vector<KeptRecordPtr> read) const;

    // The whole list's JSON text, placeholders and all; made once.
    const std::shared_ptr<const std::string>& text() const;
    // The same with `numbers` in the placeholders.
    std::string text_with(const std::vector<std::int64_t>& numbers) const;

private:
    std::vector<KeptRecordPtr> records_;
    // Of each record, side by side: a patch reads these, not the records it carries over.
    std::vector<std::uint64_t> hashes_;
    std::vector<std::int64_t> groups_;
    std::vector<std::array<std::int64_t, 3>> bases_;
    std::optional<std::size_t> limit_;
    std::optional<ListEdit> edit_;
    mutable std::once_flag text_made_;
    mutable std::shared_ptr<const std::string> text_;
};

}  // namespace kilomark
