#pragma once
// A blocking HTTP GET through libsoup 3, for a worker thread: the whole body, read in chunks so the
// caller can report progress. Every socket operation waits at most `timeout_seconds`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kilomark::updater {

struct FetchProgress {
    // Called once before the body with the announced length (none when the server announces none),
    // then once per chunk with its length.
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    std::function<void(std::size_t chunk_length)> chunk;
};

// Throws UpdateError when the address cannot be reached, the server answers anything but 200, the body
// is larger than `max_bytes`, or reading stops.
std::vector<std::uint8_t> http_get(const std::string& url, unsigned timeout_seconds, std::uint64_t max_bytes,
                                   const FetchProgress& progress = {});

}  // namespace kilomark::updater
