/*
 * Builds a json value from SAX events, keeping one Frame per open object or array on a stack.
 * value() puts each finished value into the top frame, or into root_ when the stack is empty. An
 * array frame starts bytes_only and collects integers 0..255 into a byte vector until some other
 * value arrives, which spills the bytes back as numbers. At end_array, a frame that is still
 * bytes_only with 64 or more bytes becomes json binary. In an object, the first value of a
 * repeated key is kept, and the object is marked under kDuplicateKeyMarker.
 */
#include "json_args.h"

#include <cstdint>
#include <vector>

namespace kilomark {

namespace {

// Arrays shorter than this stay ordinary JSON arrays.
constexpr std::size_t kByteArrayThreshold = 64;

class ArgumentsBuilder : public nlohmann::json_sax<json> {
public:
    explicit ArgumentsBuilder(json& root) : root_(root) {}

    bool null() override { return value(json(nullptr)); }
    bool boolean(bool v) override { return value(json(v)); }
    bool number_integer(number_integer_t v) override {
        // Negative and larger integers go through value(), which ends byte collection for this
        // array.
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
        frames_.push_back(Frame{json::object(), {}, false, {}});
        return true;
    }
    bool key(string_t& k) override {
        Frame& frame = frames_.back();
        // A key already present marks the object, unless the object already holds a member under
        // the marker key.
        if (frame.value.contains(k) && !frame.value.contains(kDuplicateKeyMarker)) {
            frame.duplicate = k;
        }
        frame.key = std::move(k);
        return true;
    }
    bool end_object() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // The marker is added only when the object ends. For example, {"a":1,"a":2} becomes
        // {"a":1} plus the marker holding "a".
        if (!frame.duplicate.empty()) frame.value[kDuplicateKeyMarker] = frame.duplicate;
        return value(std::move(frame.value));
    }
    bool start_array(std::size_t) override {
        frames_.push_back(Frame{json::array(), {}, true, {}});
        return true;
    }
    bool end_array() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        // While bytes_only holds, value stays empty. 64 such integers become one binary value,
        // while 63 are spilled back into an ordinary array of numbers.
        if (frame.bytes_only && frame.value.empty() && frame.bytes.size() >= kByteArrayThreshold) {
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
        std::string duplicate;
        std::vector<std::uint8_t> bytes;
    };

    bool collecting_bytes() const { return !frames_.empty() && frames_.back().bytes_only; }

    bool push_byte(std::uint8_t b) {
        frames_.back().bytes.push_back(b);
        return true;
    }

    static void spill_bytes(Frame& frame) {
        if (frame.bytes.empty()) return;
        json values = json::array();
        for (auto b : frame.bytes) values.push_back(b);
        // The bytes were every element before the first other value, so they are placed first to
        // keep the array's order.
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
            // A repeated key keeps the value it was given first, and later values are dropped.
            if (!frame.value.contains(frame.key)) frame.value[frame.key] = std::move(v);
            return true;
        }
        if (frame.bytes_only) {
            frame.bytes_only = false;
            spill_bytes(frame);
        }
        frame.value.push_back(std::move(v));
        return true;
    }

    json& root_;
    std::vector<Frame> frames_;
};

}  // namespace

json parse_arguments(std::string_view text) {
    json root;
    ArgumentsBuilder builder(root);
    // parse_error answers false, which makes sax_parse stop and answer false, so invalid text
    // yields a discarded value.
    if (!json::sax_parse(text, &builder)) return json(json::value_t::discarded);
    return root;
}

}  // namespace kilomark
