#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json_args.h"

namespace kilomark {

// A command's success value: JSON text, or (for a picture) raw bytes with their content type.
struct Reply {
    std::string json_text = "null";
    bool is_bytes = false;
    std::vector<std::uint8_t> bytes;
    std::string content_type;
    // When the core answered from memory: the kept text `json_text` is a copy of. The shell keeps what it
    // makes of a kept text for the page as long as the core keeps the text.
    std::shared_ptr<const std::string> kept_text;

    static Reply null() { return Reply{}; }
    static Reply of(const ordered_json& value) { return Reply{value.dump(), false, {}, {}, {}}; }
    static Reply of(const json& value) { return Reply{value.dump(), false, {}, {}, {}}; }
    // JSON text written already (by JsonText).
    static Reply json_written(std::string text) { return Reply{std::move(text), false, {}, {}, {}}; }
    // JSON text kept in memory between calls.
    static Reply kept(std::shared_ptr<const std::string> text) { return Reply{*text, false, {}, {}, std::move(text)}; }
    static Reply raw(std::vector<std::uint8_t> data, std::string type) {
        return Reply{{}, true, std::move(data), std::move(type), {}};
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

}  // namespace kilomark
