#pragma once
// Which addresses the updater may fetch: a release description or a package fetched in the clear could
// be swapped on the way, so only https is used. Plain http is let through for the loopback address alone,
// where the tests serve their releases.
#include <string>

namespace kilomark::updater {

// Throws UpdateError (with a Persian sentence naming the address) for any other address.
void require_secure_address(const std::string& url);

}  // namespace kilomark::updater
