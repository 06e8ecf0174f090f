/*
 * Parses a command's argument text with a SAX builder. For a repeated key it keeps each object's
 * first value and records, per object, which keys came more than once. It stores runs of small
 * integers as one binary value and refuses nesting past kDeepestNesting with a fault naming the
 * top-level key. repeated_keys later finds an object's list by the address of its object storage.
 * parse_limited_json applies only the depth limit.
 */
#include "base/json_args.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kilomark {

namespace {

std::string too_deep_reason() {
    return "nesting deeper than " + std::to_string(kDeepestNesting) + " levels";
}

// Builds the value without recursion: one frame per open array or object.
class ArgumentsBuilder : public nlohmann::json_sax<json> {
public:
    ArgumentsBuilder(json& root, std::map<const json::object_t*, std::vector<std::string>>& repeated,
                     std::optional<ArgumentsFault>& fault)
        : root_(root), repeated_(repeated), fault_(fault) {}

    // Values dropped because their key came again, kept alive so that no address in `repeated_` is
    // reused by a later object.
    std::vector<json> dropped;

    bool null() override { return value(json(nullptr)); }
    bool boolean(bool v) override { return value(json(v)); }
    bool number_integer(number_integer_t v) override {
        // Inside an array whose elements so far were all 0..255, the integer is collected as a
        // byte instead of becoming a JSON value; negative or larger numbers go through value(),
        // which ends the run.
        if (v >= 0 && v <= 255 && collecting_bytes()) return push_byte(static_cast<std::uint8_t>(v));
        return value(json(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= 255 && collecting_bytes()) return push_byte(static_cast<std::uint8_t>(v));
        return value(json(v));
    }
    bool number_float(number_float_t v, const string_t&) override { return value(json(v)); }
    bool string(string_t& v) override { return value(json(std::move(v))); }
    bool binary(binary_t& v) override { return value(json::binary(std::move(v))); }

    bool start_object(std::size_t) override {
        if (!room_for_one_more_level()) return false;
        frames_.push_back(Frame{json::object(), {}, false, {}, {}});
        return true;
    }
    bool key(string_t& k) override {
        Frame& frame = frames_.back();
        // A key is listed once however often it repeats; the membership check works because
        // value() never overwrites a key already present.
        if (frame.value.contains(k) && std::find(frame.repeated.begin(), frame.repeated.end(), k) == frame.repeated.end()) {
            frame.repeated.push_back(k);
        }
        frame.key = std::move(k);
        return true;
    }
    bool end_object() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        if (!frame.repeated.empty()) {
            // The map is keyed by the address of the object's storage, the same address
            // repeated_keys() asks with later.
            repeated_[frame.value.get_ptr<const json::object_t*>()] = std::move(frame.repeated);
        }
        return value(std::move(frame.value));
    }
    bool start_array(std::size_t) override {
        if (!room_for_one_more_level()) return false;
        frames_.push_back(Frame{json::array(), {}, true, {}, {}});
        return true;
    }
    bool end_array() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // An array of only bytes, at least kShortestByteRun long, becomes one binary value; a
        // shorter run is spilled back into an ordinary array of integers.
        if (frame.bytes_only && frame.value.empty() && frame.bytes.size() >= kShortestByteRun) {
            return value(json::binary(std::move(frame.bytes)));
        }
        spill_bytes(frame);
        return value(std::move(frame.value));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        json value;
        std::string key;
        bool bytes_only;  // an array whose elements so far were all integers 0..255
        std::vector<std::string> repeated;
        std::vector<std::uint8_t> bytes;
    };

    // Refuses the level that would pass the limit, naming the payload's key it is under.
    bool room_for_one_more_level() {
        // The fault names the key the top-level object was reading when the limit was hit, or an
        // empty key when the top level is an array.
        if (frames_.size() < kDeepestNesting) return true;
        const Frame& outermost = frames_.front();
        fault_ = ArgumentsFault{outermost.value.is_object() ? outermost.key : std::string(), too_deep_reason()};
        return false;
    }

    bool collecting_bytes() const { return !frames_.empty() && frames_.back().bytes_only; }

    bool push_byte(std::uint8_t b) {
        frames_.back().bytes.push_back(b);
        return true;
    }

    static void spill_bytes(Frame& frame) {
        // Collected bytes always come before any other element, because the first non-byte element
        // spills them, so they go in front: [1,2,300] gives 1 and 2, then 300, in the sent order.
        if (frame.bytes.empty()) return;
        json values = json::array();
        for (auto b : frame.bytes) values.push_back(b);
        for (auto& v : frame.value) values.push_back(std::move(v));
        frame.value = std::move(values);
        frame.bytes.clear();
    }

    bool value(json v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& frame = frames_.back();
        if (frame.value.is_object()) {
            if (frame.value.contains(frame.key)) {
                dropped.push_back(std::move(v));  // a repeated key keeps its first value
            } else {
                frame.value[frame.key] = std::move(v);
            }
            return true;
        }
        // Any non-byte element, a nested array or object included, ends the byte run for this
        // array.
        if (frame.bytes_only) {
            frame.bytes_only = false;
            spill_bytes(frame);
        }
        frame.value.push_back(std::move(v));
        return true;
    }

    json& root_;
    std::map<const json::object_t*, std::vector<std::string>>& repeated_;
    std::optional<ArgumentsFault>& fault_;
    std::vector<Frame> frames_;
};

}  // namespace

const std::vector<std::string>* ParsedArguments::repeated_keys(const json& object) const {
    // An object from a parse without repeats, or a non-object, has no list.
    if (repeated_.empty() || !object.is_object()) return nullptr;
    const auto it = repeated_.find(object.get_ptr<const json::object_t*>());
    return it == repeated_.end() ? nullptr : &it->second;
}

void ParsedArguments::put_bytes(const std::string& key, std::vector<std::uint8_t>&& bytes) {
    // Only an object payload takes the bytes; the key's old value, if any, is replaced by a binary
    // value.
    if (!value_.is_object()) return;
    value_[key] = json::binary(std::move(bytes));
}

ParsedArguments parse_arguments(std::string_view text) {
    ParsedArguments parsed;
    ArgumentsBuilder builder(parsed.value_, parsed.repeated_, parsed.fault_);
    if (!json::sax_parse(text, &builder)) {
        // On any failure the value is discarded and the repeat map emptied; a depth fault set by
        // the builder stays for the caller to report.
        parsed.value_ = json(json::value_t::discarded);
        parsed.repeated_.clear();
        return parsed;
    }
    // The dropped duplicate values stay alive with the result, so no later object can take an
    // address the repeat map still names.
    parsed.dropped_ = std::move(builder.dropped);
    return parsed;
}

json parse_limited_json(std::string_view text) {
    struct TooDeep {};
    try {
        return json::parse(
            text,
            [](int depth, json::parse_event_t event, json&) {
                const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
                // Opening an array or object at depth kDeepestNesting or beyond throws TooDeep out
                // of the parse. A syntax error also gives a discarded value, because the last
                // argument turns exceptions off.
                if (opens && static_cast<std::size_t>(depth) >= kDeepestNesting) throw TooDeep{};
                return true;
            },
            false);
    } catch (const TooDeep&) {
        return json(json::value_t::discarded);
    }
}

}  // namespace kilomark
