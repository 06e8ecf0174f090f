#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_args.h"

namespace kilomark {

class ListVersions;  // kept_versions.h
class RowSource;     // kept_rows.h

// A command's success value: JSON text, or (for a picture) raw bytes with their content type.
struct Reply {
    // Read through `take_json_text`: a reply may leave its text to be made only when a reader needs it.
    std::string json_text = "null";
    std::function<std::string()> make_json_text;
    bool is_bytes = false;
    std::vector<std::uint8_t> bytes;
    std::string content_type;
    // When the core answered from memory: the kept text `json_text` is a copy of. The shell keeps what it
    // makes of a kept text for the page as long as the core keeps the text.
    std::shared_ptr<const std::string> kept_text;
    // When the core answered from a list it keeps as records (kept_records.h): those records. Its text is
    // then made only for a reader that asks for it.
    std::shared_ptr<const RowSource> kept_rows;
    // For a kept text of records whose one number `moving_key` moves with the clock: the kept text holds a
    // 0 in each record's place for it, and these are this call's numbers, in record order.
    std::string moving_key;
    std::vector<std::int64_t> moving_numbers;
    // For a list the page keeps: the versions of its content, by which a page holding one is sent only
    // what changed (kept_versions.h). A caller that names no version gets the text as it stands.
    ListVersions* versions = nullptr;

    static Reply null() { return Reply{}; }
    static Reply of(const ordered_json& value) { return json_written(value.dump()); }
    static Reply of(const json& value) { return json_written(value.dump()); }
    // JSON text written already (by JsonText).
    static Reply json_written(std::string text) {
        Reply reply;
        reply.json_text = std::move(text);
        return reply;
    }
    // JSON text kept in memory between calls.
    static Reply kept(std::shared_ptr<const std::string> text) {
        Reply reply = json_written(*text);
        reply.kept_text = std::move(text);
        return reply;
    }
    // The JSON text (made by `make_text` when it is read) is `text` with `numbers` in the places of `key`.
    // The page's text is made from the kept text and the numbers, so a long list that crosses to the page
    // is never written out whole for each call.
    static Reply kept_with_moving(std::function<std::string()> make_text, std::shared_ptr<const std::string> text,
                                  std::string key, std::vector<std::int64_t> numbers) {
        Reply reply;
        reply.make_json_text = std::move(make_text);
        reply.kept_text = std::move(text);
        reply.moving_key = std::move(key);
        reply.moving_numbers = std::move(numbers);
        return reply;
    }
    // The records of a list kept as records, `numbers` (when the records have a `key` that moves with the
    // clock) in their placeholders; `make_text` writes the whole text.
    static Reply kept_records(std::shared_ptr<const RowSource> rows, std::function<std::string()> make_text,
                              std::string key = {}, std::vector<std::int64_t> numbers = {}) {
        Reply reply;
        reply.make_json_text = std::move(make_text);
        reply.kept_rows = std::move(rows);
        reply.moving_key = std::move(key);
        reply.moving_numbers = std::move(numbers);
        return reply;
    }
    // This reply, as a content of the list whose versions are `list`.
    Reply versioned_by(ListVersions& list) && {
        versions = &list;
        return std::move(*this);
    }
    // The JSON text, made now if it was left to be made.
    std::string take_json_text() {
        if (!make_json_text) return std::move(json_text);
        return std::exchange(make_json_text, nullptr)();
    }

    // A command that answers after a wait, holding no thread meanwhile, returns this: the dispatcher hands
    // `answer` the call's channel instead of answering it.
    std::function<void(std::shared_ptr<class ReplyChannel>)> answer_later;
    static Reply later(std::function<void(std::shared_ptr<ReplyChannel>)> answer) {
        Reply reply;
        reply.answer_later = std::move(answer);
        return reply;
    }

    static Reply raw(std::vector<std::uint8_t> data, std::string type) {
        Reply reply;
        reply.json_text.clear();
        reply.is_bytes = true;
        reply.bytes = std::move(data);
        reply.content_type = std::move(type);
        return reply;
    }
};

// An optional value of a reply's record: absent is JSON null.
template <typename T>
ordered_json nullable(const std::optional<T>& value) {
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Where the shell wants the answer of one call; answered exactly once, possibly from a worker thread.
class ReplyChannel {
public:
    virtual ~ReplyChannel() = default;
    virtual void resolve(Reply reply) = 0;
    virtual void reject(std::string error_text) = 0;
};

// Runs `work`, which answers `reply`; what it throws is answered as the failure's sentence.
void answer_with(ReplyChannel& reply, const std::function<void()>& work);

}  // namespace kilomark
