#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kilomark {

// A row ById can keep: `operator[]` hands out a default row for any id asked, so the row itself says
// whether it was stored, by a `bool known` the writer sets.
template <class T>
concept KnownRow = requires(T row) {
    { row.known } -> std::same_as<bool&>;
};

// Rows by id: a vector indexed by id for the ids a shop hands out (1, 2, 3, ...), a map for any id
// outside that range.
template <KnownRow T>
class ById {
public:
    // `dense` false keeps every id in the map: for a handful of rows with high ids.
    explicit ById(bool dense = true) : dense_enabled_(dense) {}

    T& operator[](std::int64_t id) {
        if (!dense(id)) return sparse_[id];
        const auto slot = static_cast<std::size_t>(id);
        if (slot >= rows_.size()) rows_.resize(std::max<std::size_t>(slot + 1, rows_.size() * 2));
        return rows_[slot];
    }
    // The row of `id`, or nullptr when none was stored (a row counts as stored once `known` is set).
    const T* find(std::int64_t id) const {
        if (dense(id)) {
            const auto slot = static_cast<std::size_t>(id);
            return slot < rows_.size() && rows_[slot].known ? &rows_[slot] : nullptr;
        }
        const auto found = sparse_.find(id);
        return found != sparse_.end() && found->second.known ? &found->second : nullptr;
    }

private:
    bool dense(std::int64_t id) const { return dense_enabled_ && id >= 0 && id < (std::int64_t{1} << 24); }
    bool dense_enabled_;
    std::vector<T> rows_;
    std::unordered_map<std::int64_t, T> sparse_;
};

}  // namespace kilomark
