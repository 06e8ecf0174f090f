#include "kept/kept_records.h"

#include <algorithm>

#include "records/json_text.h"

namespace kilomark {

KeptRecordPtr kept_record(KeptRecord record) {
    record.hash = record_hash(record.text);
    return std::make_shared<const KeptRecord>(std::move(record));
}

KeptRecords::KeptRecords(std::vector<KeptRecordPtr> records, std::optional<std::size_t> limit)
    : records_(std::move(records)), limit_(limit) {
    hashes_.reserve(records_.size());
    groups_.reserve(records_.size());
    bases_.reserve(records_.size());
    for (const auto& record : records_) {
        hashes_.push_back(record->hash);
        groups_.push_back(record->group);
        bases_.push_back({record->basis[0], record->basis[1], record->basis[2]});
    }
}

std::set<std::int64_t> KeptRecords::groups_showing(const Touched& touched, std::initializer_list<const char*> tables) const {
    std::set<std::int64_t> groups;
    const bool any = std::any_of(tables.begin(), tables.end(), [&](const char* table) { return touched.any_changed(table); });
    if (!any) return groups;
    for (const auto& record : records_) {
        for (const ShownRow& shown : record->shows) {
            if (touched.changed(shown.table).contains(shown.id)) groups.insert(record->group);
        }
    }
    return groups;
}

std::optional<std::shared_ptr<const KeptRecords>> KeptRecords::patched(const std::set<std::int64_t>& groups,
                                                                       std::vector<KeptRecordPtr> read) const {
    constexpr std::size_t kAdded = std::string::npos;
    // The records read again, in list order; within a group as read (a stable sort keeps it).
    std::stable_sort(read.begin(), read.end(), [](const KeptRecordPtr& a, const KeptRecordPtr& b) { return a->key < b->key; });
    // Where each record read again goes: after every kept record whose key is not above its own (the
    // kept records of a group read again are all taken out, so equal keys never meet across groups).
    std::vector<std::size_t> places;
    places.reserve(read.size());
    for (const KeptRecordPtr& record : read) {
        const auto after = std::upper_bound(records_.begin(), records_.end(), record->key,
                                            [](const SortKey& key, const KeptRecordPtr& kept) { return key < kept->key; });
        places.push_back(static_cast<std::size_t>(after - records_.begin()));
    }
    auto patched = std::make_shared<KeptRecords>(std::vector<KeptRecordPtr>{}, limit_);
    std::vector<KeptRecordPtr>& out = patched->records_;
    std::vector<std::size_t> origin;  // each record's place in this list; kAdded for one read again
    out.reserve(records_.size() + read.size());
    origin.reserve(records_.size() + read.size());
    patched->hashes_.reserve(records_.size() + read.size());
    patched->groups_.reserve(records_.size() + read.size());
    patched->bases_.reserve(records_.size() + read.size());
    ListEdit edit;
    edit.from = serial();
    std::size_t next = 0;
    for (std::size_t i = 0; i <= records_.size(); ++i) {
        while (next < read.size() && places[next] == i) {
            patched->hashes_.push_back(read[next]->hash);
            patched->groups_.push_back(read[next]->group);
            patched->bases_.push_back({read[next]->basis[0], read[next]->basis[1], read[next]->basis[2]});
            out.push_back(std::move(read[next++]));
            origin.push_back(kAdded);
        }
        if (i == records_.size()) break;
        if (groups.contains(groups_[i])) {
            edit.removed.push_back(i);
        } else {
            patched->hashes_.push_back(hashes_[i]);
            patched->groups_.push_back(groups_[i]);
            patched->bases_.push_back(bases_[i]);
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
        patched->bases_.resize(*limit_);
        std::sort(edit.removed.begin(), edit.removed.end());
    }
    // Full and a record gone: the first one past the limit, which is not kept, would move up.
    if (limit_ && records_.size() >= *limit_ && out.size() < *limit_) return std::nullopt;
    for (std::size_t at = 0; at < origin.size(); ++at) {
        if (origin[at] == kAdded) edit.added.push_back(at);
    }
    // Nothing moved, or each group read again as it was: the same content.
    const bool same = out.size() == records_.size() &&
                      std::equal(out.begin(), out.end(), records_.begin(), [](const KeptRecordPtr& a, const KeptRecordPtr& b) {
                          return a == b || (a->hash == b->hash && a->text == b->text && a->key == b->key &&
                                            a->group == b->group && a->number_at == b->number_at &&
                                            std::equal(std::begin(a->basis), std::end(a->basis), std::begin(b->basis)));
                      });
    if (same) return std::shared_ptr<const KeptRecords>();
    patched->edit_ = std::move(edit);
    return patched;
}

const std::shared_ptr<const std::string>& KeptRecords::text() const {
    std::call_once(text_made_, [&] {
        if (!text_) text_ = std::make_shared<const std::string>(text_with({}));
    });
    return text_;
}

std::string KeptRecords::text_with(const std::vector<std::int64_t>& numbers) const {
    std::size_t length = 2;
    for (const auto& record : records_) length += record->text.size() + 21;
    std::string out;
    reserve_long_text(out, length);
    out += '[';
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (i > 0) out += ',';
        const KeptRecord& record = *records_[i];
        if (numbers.empty() || record.number_at == std::string::npos) {
            out += record.text;
            continue;
        }
        out.append(record.text, 0, record.number_at);
        out += std::to_string(numbers[i]);
        out.append(record.text, record.number_at + 1);
    }
    out += ']';
    return out;
}

}  // namespace kilomark
