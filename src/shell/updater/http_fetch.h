#pragma once
// A blocking HTTP GET through libsoup 3, for a worker thread: the whole body, read in chunks so the
// caller can report progress. Every socket operation waits at most `read_timeout_seconds`, and the whole
// exchange, redirects included, at most `total_seconds`. Only addresses that require_secure_address
// admits are fetched, the first one and every redirect.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kilomark::updater {

struct FetchLimits {
    unsigned read_timeout_seconds = 30;
    std::chrono::seconds total{30};
    std::uint64_t max_bytes = 0;
};

struct FetchProgress {
    // Called once before the body with the announced length (none when the server announces none),
    // then once per chunk with its length.
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    std::function<void(std::size_t chunk_length)> chunk;
};

// Throws UpdateError when the address is not admitted or cannot be reached, the server answers anything
// but 200, the body is larger than `max_bytes`, reading stops, or the total time has passed.
std::vector<std::uint8_t> http_get(const std::string& url, const FetchLimits& limits, const FetchProgress& progress = {});

}  // namespace kilomark::updater
