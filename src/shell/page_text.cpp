#include "page_text.h"

#include <mutex>
#include <vector>

#include "ascii_json.h"
#include "base/json_args.h"
#include "row_packing.h"

namespace kilomark::shell {

namespace {

std::string made_for_page(std::string json_text) {
    auto packed = pack_rows(json_text);
    return ascii_json(packed ? std::move(*packed) : std::move(json_text));
}

// What the page's text of a kept text is made from: the text itself, and for records with a number that
// moves with the clock, where each record's number stands in it. Without places for a moving number the
// reply's own text is made for the page on every call.
struct PageTemplate {
    std::shared_ptr<const std::string> text;
    std::optional<std::vector<TextPlace>> places;
};

PageTemplate made_template(const std::string& kept_text, const std::string& moving_key) {
    PageTemplate made{std::make_shared<const std::string>(made_for_page(kept_text)), std::nullopt};
    if (!moving_key.empty()) made.places = packed_column_places(*made.text, moving_key);
    return made;
}

// The templates of the kept texts, each as long as the core keeps its source: a handful of lists, so a
// list of entries looked through in order. A template is made once: a second call for the same source
// waits for the first to make it.
class KeptPageTemplates {
public:
    template <typename MakeText>
    const PageTemplate& get(const std::shared_ptr<const void>& source, const std::string& moving_key, MakeText&& text) {
        std::shared_ptr<Entry> entry = entry_of(source);
        std::call_once(entry->made, [&] { entry->page = made_template(*text(), moving_key); });
        return entry->page;
    }

private:
    struct Entry {
        std::weak_ptr<const void> source;
        std::once_flag made;
        PageTemplate page;
    };

    std::shared_ptr<Entry> entry_of(const std::shared_ptr<const void>& source) {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->source.lock() == source) return entry;
        }
        std::erase_if(entries_, [](const auto& entry) { return entry->source.expired(); });
        auto entry = std::make_shared<Entry>();
        entry->source = source;
        entries_.push_back(entry);
        return entry;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

KeptPageTemplates& kept_page_templates() {
    static KeptPageTemplates templates;
    return templates;
}

}  // namespace

std::shared_ptr<const std::string> page_text(Reply reply) {
    if (!reply.kept_text && !reply.kept_rows) return std::make_shared<const std::string>(made_for_page(reply.take_json_text()));
    const PageTemplate& made =
        reply.kept_rows ? kept_page_templates().get(reply.kept_rows, reply.moving_key, [&] { return reply.kept_rows->whole_text(); })
                        : kept_page_templates().get(reply.kept_text, reply.moving_key, [&] { return reply.kept_text; });
    if (reply.moving_key.empty()) return made.text;
    if (made.places && made.places->size() == reply.moving_numbers.size())
        return std::make_shared<const std::string>(with_numbers_at(*made.text, *made.places, reply.moving_numbers));
    return std::make_shared<const std::string>(made_for_page(reply.take_json_text()));
}

std::shared_ptr<const std::string> list_page_text(Reply reply, ListVersion held) {
    ListAnswer answer = reply.versions ? reply.versions->answer(reply, held) : ListAnswer{};
    std::string text = "~" + std::to_string(answer.version);
    switch (answer.kind) {
        case ListAnswer::Kind::unchanged:
            text += '=';
            break;
        case ListAnswer::Kind::changes:
            text += '+';
            text += json(answer.steps).dump();
            text += '\n';
            text += made_for_page(std::move(answer.rows));
            break;
        case ListAnswer::Kind::whole:
            text += ':';
            text += *page_text(std::move(reply));
            break;
    }
    return std::make_shared<const std::string>(std::move(text));
}

}  // namespace kilomark::shell
