#pragma once
// The update address and public key the program was built with (the build settings
// KILOMARK_UPDATE_ENDPOINT and KILOMARK_UPDATE_PUBKEY; empty when not given). Compiled into a file of
// their own, so a build for a release changes one small file.
namespace kilomark::updater {

extern const char* const kBuiltInUpdateEndpoint;
extern const char* const kBuiltInUpdatePublicKey;

}  // namespace kilomark::updater
