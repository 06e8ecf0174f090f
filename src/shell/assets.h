#pragma once
// The interface's files, Brotli-compressed into the program at build time and decoded on request.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark::shell {

struct AssetEntry {
    std::string_view path;  // URL path, starting with "/"
    const char* data;       // one Brotli stream
    std::size_t size;
    std::size_t decoded_size;
};

// The generated table, sorted by path.
std::span<const AssetEntry> embedded_assets();

// The entry serving a request path: the path itself (empty as "index.html"), then the path with ".html",
// then with "/index.html", last the main page. Null only when the table has no main page.
const AssetEntry* resolve_asset(std::span<const AssetEntry> assets, std::string_view request_path);

// No value when the stream is damaged.
std::optional<std::vector<std::uint8_t>> decode_asset(const AssetEntry& entry);

// The Content-Type header for a path, by its extension.
std::string content_type_for(std::string_view path);

}  // namespace kilomark::shell
