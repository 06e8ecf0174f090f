/*
 * Pairs each array element with the key at the same position. For example, ["a", 5] with keys
 * {code, name, stock} gives {code: "a", name: 5}, leaving stock absent. More elements than keys
 * throws ValueError.
 */
#include "commands/sales/record_fields.h"

namespace kilomark {

json record_object(const json& value, std::string_view record, std::initializer_list<const char*> keys) {
    if (!value.is_array()) return value;
    if (value.size() > keys.size()) {
        throw ValueError{"invalid length " + std::to_string(value.size()) + ", expected struct " + std::string(record) +
                         " with " + std::to_string(keys.size()) + " elements"};
    }
    json object = json::object();
    auto key = keys.begin();
    for (const json& element : value) object[*key++] = element;
    return object;
}

}  // namespace kilomark
