#include "kept/kept_records.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "records/json_text.h"

namespace kilomark {

PackedRecord::PackedRecord(const KeptRecord& record)
    : text_size_(static_cast<std::uint32_t>(record.text.size())),
      key_text_size_(static_cast<std::uint32_t>(record.key.text.size())),
      number_at_(record.number_at == std::string::npos ? kNoNumber : static_cast<std::uint32_t>(record.number_at)),
      shows_count_(static_cast<std::uint32_t>(record.shows.size())), group_(record.group), a_(record.key.a),
      b_(record.key.b), c_(record.key.c), hash_(record_hash(record.text)),
      basis_{record.basis[0], record.basis[1], record.basis[2]} {
    auto* shown = reinterpret_cast<ShownRow*>(this + 1);
    std::uninitialized_copy(record.shows.begin(), record.shows.end(), shown);
    char* chars = reinterpret_cast<char*>(shown + record.shows.size());
    std::memcpy(chars, record.text.data(), record.text.size());
    std::memcpy(chars + record.text.size(), record.key.text.data(), record.key.text.size());
}

bool PackedRecord::same_as(const PackedRecord& other) const {
    return hash_ == other.hash_ && text() == other.text() && key() == other.key() && group_ == other.group_ &&
           number_at_ == other.number_at_ && basis_ == other.basis_;
}

KeptRecordPtr::KeptRecordPtr(const KeptRecord& record) {
    if (record.text.size() >= PackedRecord::kNoNumber || record.key.text.size() >= PackedRecord::kNoNumber) {
        throw std::length_error("a kept record past 4 GB");
    }
    const std::size_t size = sizeof(PackedRecord) + record.shows.size() * sizeof(ShownRow) + record.text.size() + record.key.text.size();
    void* block = ::operator new(size);
    record_ = new (block) PackedRecord(record);
}

void KeptRecordPtr::release() noexcept {
    if (record_ && record_->references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        record_->~PackedRecord();
        ::operator delete(const_cast<PackedRecord*>(record_));
    }
}

KeptRecords::KeptRecords(std::vector<KeptRecordPtr> records, std::optional<std::size_t> limit) : limit_(limit) {
    records_.reserve(records.size());
    hashes_.reserve(records.size());
    groups_.reserve(records.size());
    for (const auto& record : records) {
        records_.push_back(record.get());
        hashes_.push_back(record->hash());
        groups_.push_back(record->group());
    }
    batched_ = records.size();
    batches_.push_back(std::make_shared<const std::vector<KeptRecordPtr>>(std::move(records)));
    take_bases();
}

void KeptRecords::compact_if_worth_it() {
    // A record replaced stays in its batch until the list is compacted: at most a sixteenth of the list
    // (and a few) is held so, and a compaction reaches every record once.
    constexpr std::size_t kMostBatches = 128;
    if (batched_ <= records_.size() + records_.size() / 16 + 64 && batches_.size() <= kMostBatches) return;
    std::vector<KeptRecordPtr> held;
    held.reserve(records_.size());
    for (const PackedRecord* record : records_) held.push_back(KeptRecordPtr::sharing(record));
    batches_.assign(1, std::make_shared<const std::vector<KeptRecordPtr>>(std::move(held)));
    batched_ = records_.size();
}

std::set<std::int64_t> KeptRecords::groups_showing(const Touched& touched, std::initializer_list<const char*> tables) const {
    std::set<std::int64_t> groups;
    const bool any = std::any_of(tables.begin(), tables.end(), [&](const char* table) { return touched.any_changed(table); });
    if (!any) return groups;
    for (const PackedRecord* record : records_) {
        for (const ShownRow& shown : record->shows()) {
            if (touched.changed(shown.table).contains(shown.id)) groups.insert(record->group());
        }
    }
    return groups;
}

std::optional<std::shared_ptr<const KeptRecords>> KeptRecords::patched(const std::set<std::int64_t>& groups,
                                                                       std::vector<KeptRecordPtr> read) const {
    constexpr std::size_t kAdded = std::string::npos;
    // The records read again, in list order; within a group as read (a stable sort keeps it).
    std::stable_sort(read.begin(), read.end(), [](const KeptRecordPtr& a, const KeptRecordPtr& b) { return a->key() < b->key(); });
    // A list at its limit holds nothing of the rows past its last record, and any of them may come before
    // a record read again that sorts after that one: such a record is left out. One that was in the list
    // then leaves it short, and it is read whole; one that was not stays out, as it should.
    if (limit_ && !records_.empty() && records_.size() >= *limit_) {
        const SortKeyView last = records_.back()->key();
        std::erase_if(read, [&](const KeptRecordPtr& record) { return last < record->key(); });
    }
    // Where each record read again goes: after every kept record whose key is not above its own (the
    // kept records of a group read again are all taken out, so equal keys never meet across groups).
    std::vector<std::size_t> places;
    places.reserve(read.size());
    for (const KeptRecordPtr& record : read) {
        const auto after = std::upper_bound(records_.begin(), records_.end(), record->key(),
                                            [](const SortKeyView& key, const PackedRecord* kept) { return key < kept->key(); });
        places.push_back(static_cast<std::size_t>(after - records_.begin()));
    }
    auto patched = std::make_shared<KeptRecords>(std::vector<KeptRecordPtr>{}, limit_);
    std::vector<const PackedRecord*>& out = patched->records_;
    std::vector<std::size_t> origin;  // each record's place in this list; kAdded for one read again
    out.reserve(records_.size() + read.size());
    origin.reserve(records_.size() + read.size());
    patched->hashes_.reserve(records_.size() + read.size());
    patched->groups_.reserve(records_.size() + read.size());
    ListEdit edit;
    edit.from = serial();
    std::size_t next = 0;
    for (std::size_t i = 0; i <= records_.size(); ++i) {
        while (next < read.size() && places[next] == i) {
            patched->hashes_.push_back(read[next]->hash());
            patched->groups_.push_back(read[next]->group());
            out.push_back(read[next++].get());
            origin.push_back(kAdded);
        }
        if (i == records_.size()) break;
        if (groups.contains(groups_[i])) {
            edit.removed.push_back(i);
        } else {
            patched->hashes_.push_back(hashes_[i]);
            patched->groups_.push_back(groups_[i]);
            out.push_back(records_[i]);
            origin.push_back(i);
        }
    }
    if (limit_ && out.size() > *limit_) {
        for (std::size_t at = *limit_; at < out.size(); ++at) {
            if (origin[at] != kAdded) edit.removed.push_back(origin[at]);
        }
        out.resize(*limit_);
        origin.resize(*limit_);
        patched->hashes_.resize(*limit_);
        patched->groups_.resize(*limit_);
        std::sort(edit.removed.begin(), edit.removed.end());
    }
    // The bases side by side as the records are: carried for a record kept, read for one read again.
    bool any_basis = !bases_.empty();
    for (std::size_t at = 0; at < origin.size() && !any_basis; ++at) any_basis = origin[at] == kAdded && out[at]->basis() != kNoBasis;
    if (any_basis) {
        patched->bases_.reserve(out.size());
        for (std::size_t at = 0; at < out.size(); ++at) patched->bases_.push_back(origin[at] == kAdded ? out[at]->basis() : basis(origin[at]));
    }
    // Full and a record gone: the first one past the limit, which is not kept, would move up.
    if (limit_ && records_.size() >= *limit_ && out.size() < *limit_) return std::nullopt;
    for (std::size_t at = 0; at < origin.size(); ++at) {
        if (origin[at] == kAdded) edit.added.push_back(at);
    }
    // Nothing moved, or each group read again as it was: the same content.
    const bool same = out.size() == records_.size() &&
                      std::equal(out.begin(), out.end(), records_.begin(), [](const PackedRecord* a, const PackedRecord* b) {
                          return a == b || a->same_as(*b);
                      });
    if (same) return std::shared_ptr<const KeptRecords>();
    patched->edit_ = std::move(edit);
    patched->batches_ = batches_;
    patched->batched_ = batched_ + read.size();
    patched->batches_.push_back(std::make_shared<const std::vector<KeptRecordPtr>>(std::move(read)));
    patched->compact_if_worth_it();
    return patched;
}

void KeptRecords::take_bases() {
    const bool any = std::any_of(records_.begin(), records_.end(),
                                 [](const PackedRecord* record) { return record->basis() != kNoBasis; });
    if (!any) return;
    bases_.reserve(records_.size());
    for (const PackedRecord* record : records_) bases_.push_back(record->basis());
}

std::shared_ptr<const std::string> KeptRecords::text() const { return std::make_shared<const std::string>(text_with({})); }

std::string KeptRecords::text_with(const std::vector<std::int64_t>& numbers) const {
    std::size_t length = 2;
    for (const PackedRecord* record : records_) length += record->text().size() + 21;
    std::string out;
    reserve_long_text(out, length);
    out += '[';
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (i > 0) out += ',';
        const std::string_view text = records_[i]->text();
        const std::size_t at = records_[i]->number_at();
        if (numbers.empty() || at == std::string::npos) {
            out += text;
            continue;
        }
        out += text.substr(0, at);
        out += std::to_string(numbers[i]);
        out += text.substr(at + 1);
    }
    out += ']';
    return out;
}

}  // namespace kilomark
