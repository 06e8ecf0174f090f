/*
 * Serves the embedded interface files. find_exact binary-searches the path-sorted table.
 * resolve_asset tries a request path in three forms and then falls back to the main page.
 * decode_asset inflates one entry's Brotli stream into a buffer of the recorded size.
 * content_type_for picks the header from a fixed extension table.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>

namespace kilomark::shell {

namespace {

constexpr std::string_view kMainPage = "/index.html";

const AssetEntry* find_exact(std::span<const AssetEntry> assets, std::string_view path) {
    // lower_bound only works because the table is sorted by path. Equality is then checked,
    // because lower_bound returns the first entry not below the key, not a match.
    const auto it = std::lower_bound(assets.begin(), assets.end(), path,
                                     [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
    return it != assets.end() && it->path == path ? &*it : nullptr;
}

struct TypeByExtension {
    std::string_view extension;
    std::string_view type;
};
constexpr TypeByExtension kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".md", "text/markdown; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".wasm", "application/wasm"},
};

}  // namespace

const AssetEntry* resolve_asset(std::span<const AssetEntry> assets, std::string_view request_path) {
    // Example: "/about" tries "/about", "/about.html" and "/about/index.html", then falls back to
    // "/index.html". An empty path starts from "/index.html" itself.
    const std::string path = request_path.empty() ? std::string(kMainPage) : std::string(request_path);
    for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
        if (const AssetEntry* entry = find_exact(assets, candidate)) return entry;
    }
    return find_exact(assets, kMainPage);
}

std::optional<std::vector<std::uint8_t>> decode_asset(const AssetEntry& entry) {
    // The buffer is exactly the recorded decoded size. Any result other than success, or any
    // output of another size, counts as a damaged stream.
    std::vector<std::uint8_t> out(entry.decoded_size);
    std::size_t size = out.size();
    const auto result = BrotliDecoderDecompress(entry.size, reinterpret_cast<const std::uint8_t*>(entry.data),
                                                &size, out.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != entry.decoded_size) return std::nullopt;
    return out;
}

std::string content_type_for(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot only marks an extension when it comes after the last slash. For example, "/a.b/file"
    // has no extension and gets application/octet-stream.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string extension(path.substr(dot));
        // Lower-cased so that "/logo.PNG" matches ".png".
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [ext, type] : kTypes) {
            if (ext == extension) return std::string(type);
        }
    }
    return "application/octet-stream";
}

}  // namespace kilomark::shell
