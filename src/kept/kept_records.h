#pragma once
// A list the page keeps, held as its records rather than one text: a change re-reads the few records it
// touched and puts them in place, and the records in between are shared with the content before.
#include <array>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// A record as a list's builder writes it.
struct KeptRecord {
    std::int64_t group = 0;  // what the record is read again by (its id; a reminder's vehicle)
    SortKey key;
    std::string text;  // its JSON, with a one-digit placeholder for a moving number
    std::size_t number_at = std::string::npos;  // the placeholder, from the record's start
    std::vector<ShownRow> shows;
    // What the moving number is worked out from (the reminders' estimate: last reading, its date, km a day).
    std::int64_t basis[3] = {0, 0, 0};
};

// Where a kept record stands in its list, read in place.
struct SortKeyView {
    std::int64_t a = 0, b = 0;
    std::string_view text;
    std::int64_t c = 0;
    auto operator<=>(const SortKeyView&) const = default;
};

// A record as it is kept: its fields, its shown rows and its texts in one block of memory, counted by
// the lists that share it. A list holds tens of thousands of them, so each costs its texts and a few
// words beside them, not a string, a vector and a shared pointer's count apiece.
class PackedRecord {
public:
    std::int64_t group() const { return group_; }
    std::uint64_t hash() const { return hash_; }
    SortKeyView key() const { return {a_, b_, std::string_view(chars() + text_size_, key_text_size_), c_}; }
    std::string_view text() const { return {chars(), text_size_}; }
    std::size_t number_at() const { return number_at_ == kNoNumber ? std::string::npos : number_at_; }
    const std::array<std::int64_t, 3>& basis() const { return basis_; }
    std::span<const ShownRow> shows() const { return {reinterpret_cast<const ShownRow*>(this + 1), shows_count_}; }
    // The same record in every field.
    bool same_as(const PackedRecord& other) const;

private:
    friend class KeptRecordPtr;
    static constexpr std::uint32_t kNoNumber = UINT32_MAX;
    explicit PackedRecord(const KeptRecord& record);
    const char* chars() const { return reinterpret_cast<const char*>(shows().data() + shows_count_); }

    mutable std::atomic<std::uint32_t> references_{1};
    std::uint32_t text_size_ = 0, key_text_size_ = 0, number_at_ = kNoNumber, shows_count_ = 0;
    std::int64_t group_ = 0, a_ = 0, b_ = 0, c_ = 0;
    std::uint64_t hash_ = 0;
    std::array<std::int64_t, 3> basis_{};
    // followed by the shown rows, the record's text and its key's text
};
static_assert(alignof(PackedRecord) >= alignof(ShownRow));

// A counted reference to one packed record.
class KeptRecordPtr {
public:
    KeptRecordPtr() = default;
    // The record packed, its hash set.
    explicit KeptRecordPtr(const KeptRecord& record);
    KeptRecordPtr(const KeptRecordPtr& other) noexcept : record_(other.record_) {
        if (record_) record_->references_.fetch_add(1, std::memory_order_relaxed);
    }
    KeptRecordPtr(KeptRecordPtr&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
    KeptRecordPtr& operator=(KeptRecordPtr other) noexcept {
        std::swap(record_, other.record_);
        return *this;
    }
    ~KeptRecordPtr() { release(); }

    const PackedRecord& operator*() const { return *record_; }
    const PackedRecord* operator->() const { return record_; }
    const PackedRecord* get() const { return record_; }
    bool operator==(const KeptRecordPtr& other) const { return record_ == other.record_; }

    // Another reference to a record one is held to.
    static KeptRecordPtr sharing(const PackedRecord* record) noexcept {
        record->references_.fetch_add(1, std::memory_order_relaxed);
        KeptRecordPtr shared;
        shared.record_ = record;
        return shared;
    }

private:
    void release() noexcept;
    const PackedRecord* record_ = nullptr;
};

// The record packed, with its hash set.
inline KeptRecordPtr kept_record(const KeptRecord& record) { return KeptRecordPtr(record); }

class KeptRecords final : public RowSource {
public:
    // Records in list order; `limit`: the list's LIMIT, when it has one.
    explicit KeptRecords(std::vector<KeptRecordPtr> records, std::optional<std::size_t> limit = std::nullopt);
    // Moved only as it is made, before anyone reads it.
    KeptRecords(KeptRecords&& other) noexcept
        : RowSource(other), records_(std::move(other.records_)), batches_(std::move(other.batches_)),
          batched_(other.batched_), hashes_(std::move(other.hashes_)),
          groups_(std::move(other.groups_)), bases_(std::move(other.bases_)), limit_(other.limit_), edit_(std::move(other.edit_)) {}

    std::size_t size() const override { return records_.size(); }
    std::string_view record(std::size_t i) const override { return records_[i]->text(); }
    std::size_t number_at(std::size_t i) const override { return records_[i]->number_at(); }
    const std::vector<std::uint64_t>& text_hashes() const override { return hashes_; }
    const ListEdit* edit() const override { return edit_ ? &*edit_ : nullptr; }
    std::shared_ptr<const std::string> whole_text() const override { return text(); }
    const PackedRecord& operator[](std::size_t i) const { return *records_[i]; }
    // Record i's basis, read without reaching the record.
    const std::array<std::int64_t, 3>& basis(std::size_t i) const { return bases_.empty() ? kNoBasis : bases_[i]; }

    // The groups of the records that show a row `touched` changed, for each table named in `tables`.
    std::set<std::int64_t> groups_showing(const Touched& touched, std::initializer_list<const char*> tables) const;

    // These records with every record of `groups` taken out and `read` (each group's records as read
    // again, in list order within a group) put in their places. Nothing when the list cannot be made so:
    // it stood at its limit and lost a record, whose place a record not kept would take. At its limit, a
    // record read again that sorts after the last one kept is not put in: rows never kept may come first.
    std::optional<std::shared_ptr<const KeptRecords>> patched(const std::set<std::int64_t>& groups,
                                                              std::vector<KeptRecordPtr> read) const;

    // The whole list's JSON text, placeholders and all. Written for each caller and not kept: the
    // records hold the same bytes, and only a page that holds nothing of the list is sent it whole.
    std::shared_ptr<const std::string> text() const;
    // The same with `numbers` in the placeholders.
    std::string text_with(const std::vector<std::int64_t>& numbers) const;

private:
    // Sets the bases side by side from the records, when any has one.
    void take_bases();
    // Holds the records in one batch of their own, when the batches hold too many records no longer
    // listed or are too many.
    void compact_if_worth_it();

    // The records in list order, held by `batches_`: a patch copies these pointers, not a count in each
    // record it carries over, so it never reaches the records it does not touch.
    std::vector<const PackedRecord*> records_;
    std::vector<std::shared_ptr<const std::vector<KeptRecordPtr>>> batches_;
    std::size_t batched_ = 0;  // how many records the batches hold, listed or not
    // Of each record, side by side: a patch reads these, not the records it carries over.
    std::vector<std::uint64_t> hashes_;
    std::vector<std::int64_t> groups_;
    // Empty when no record has a basis (a list whose records carry no moving number).
    std::vector<std::array<std::int64_t, 3>> bases_;
    static constexpr std::array<std::int64_t, 3> kNoBasis{};
    std::optional<std::size_t> limit_;
    std::optional<ListEdit> edit_;
};

}  // namespace kilomark
