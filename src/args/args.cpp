/*
 * Reads a command's top-level arguments, as typed values or records, and turns every refusal into
 * a CommandError naming the key and the command. Each read checks the payload as a whole, then
 * looks up the key, then converts through a ValueReader function inside read_value, whose
 * ValueError becomes the CommandError.
 */
#include "args/args.h"

namespace kilomark {

void Args::fail(const char* key, const std::string& reason) const {
    throw CommandError("invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason);
}

// The payload as an object of arguments; a payload refused as a whole fails every key, naming the
// key the fault lies under when there is one.
const json& Args::payload(const char* key) const {
    // A parse fault fails every read alike, under its own key if it carries one, else under the
    // key asked for.
    if (const auto& fault = parsed_.fault()) fail(fault->key.empty() ? key : fault->key.c_str(), fault->reason);
    const json& payload = parsed_.value();
    if (!payload.is_object()) fail(key, "invalid type: " + ValueReader::describe(payload) + ", expected a map");
    return payload;
}

const json* Args::optional(const char* key) const {
    const json& payload = this->payload(key);
    const auto it = payload.find(key);
    // A null counts as absent for the optional reads, which then give no value.
    if (it == payload.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& Args::required(const char* key) const {
    const json& payload = this->payload(key);
    const auto it = payload.find(key);
    // Only a missing key fails here; a null is returned, and the typed read refuses it as invalid
    // type: null.
    if (it == payload.end()) fail(key, "command " + std::string(command_) + " missing required key " + key);
    return *it;
}

std::int64_t Args::integer(const char* key) const { return read_value(key, required(key), ValueReader::integer); }
std::string Args::text(const char* key) const { return read_value(key, required(key), ValueReader::text); }
bool Args::boolean(const char* key) const { return read_value(key, required(key), ValueReader::boolean); }
std::optional<bool> Args::optional_boolean(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::boolean);
}
std::vector<std::uint8_t> Args::bytes(const char* key) const { return read_value(key, required(key), ValueReader::bytes); }
std::span<const std::uint8_t> Args::bytes_view(const char* key, std::vector<std::uint8_t>& storage) const {
    const json& v = required(key);
    // A byte run is viewed in place with no copy; a plain array is checked element by element into
    // storage, which then backs the view.
    if (v.is_binary()) return v.get_binary();
    storage = read_value(key, v, ValueReader::bytes);
    return storage;
}
std::vector<std::int64_t> Args::integers(const char* key) const {
    return read_value(key, required(key), ValueReader::integers);
}

std::optional<std::int64_t> Args::optional_integer(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::integer);
}

std::optional<std::string> Args::optional_text(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, ValueReader::text);
}

namespace {

std::string secret_as_text(const json& v) {
    // Names the kind alone, so a passcode sent as 1234 is refused as invalid type: integer,
    // without its digits.
    if (!v.is_string()) throw ValueError{"invalid type: " + ValueReader::kind_of(v) + ", expected a string"};
    return v.get<std::string>();
}

}  // namespace

std::string Args::secret_text(const char* key) const { return read_value(key, required(key), secret_as_text); }

std::optional<std::string> Args::optional_secret_text(const char* key) const {
    const json* v = optional(key);
    if (!v) return std::nullopt;
    return read_value(key, *v, secret_as_text);
}

}  // namespace kilomark
