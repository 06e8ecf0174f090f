#include "page_text.h"

#include <mutex>
#include <vector>

#include "ascii_json.h"
#include "row_packing.h"

namespace kilomark::shell {

namespace {

std::shared_ptr<const std::string> made_for_page(std::string json_text) {
    auto packed = pack_rows(json_text);
    return std::make_shared<const std::string>(ascii_json(packed ? std::move(*packed) : std::move(json_text)));
}

// The page's texts of the kept lists, each as long as the core keeps its source: a handful of lists, so a
// list of entries looked through in order.
class KeptPageTexts {
public:
    std::shared_ptr<const std::string> find(const std::shared_ptr<const std::string>& source) {
        std::lock_guard lock(mutex_);
        for (const Entry& entry : entries_) {
            if (entry.source.lock() == source) return entry.text;
        }
        return nullptr;
    }

    void keep(const std::shared_ptr<const std::string>& source, std::shared_ptr<const std::string> text) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const Entry& entry) { return entry.source.expired(); });
        entries_.push_back(Entry{source, std::move(text)});
    }

private:
    struct Entry {
        std::weak_ptr<const std::string> source;
        std::shared_ptr<const std::string> text;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

KeptPageTexts& kept_page_texts() {
    static KeptPageTexts texts;
    return texts;
}

}  // namespace

std::shared_ptr<const std::string> page_text(Reply reply) {
    if (!reply.kept_text) return made_for_page(std::move(reply.json_text));
    if (auto text = kept_page_texts().find(reply.kept_text)) return text;
    auto text = made_for_page(std::move(reply.json_text));
    kept_page_texts().keep(reply.kept_text, text);
    return text;
}

}  // namespace kilomark::shell
