#pragma once
// Minisign signatures over Ed25519 (libsodium): the prehashed form "ED" (the signature covers the
// BLAKE2b-512 digest of the file) and the legacy form "Ed" (it covers the file itself), and the global
// signature that binds the trusted comment to the file's signature.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kilomark::updater {

struct PublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false;
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;  // the text after "trusted comment: "
    std::array<std::uint8_t, 64> global_signature{};
};

// Base64 text (standard alphabet, padded); white space around it is ignored. Throws UpdateError.
std::string decode_base64(std::string_view text);

// The public key from the text of a minisign public-key file (its key line follows a comment line),
// from the key line alone, or from either base64-encoded once more. Throws UpdateError.
PublicKey parse_public_key(std::string_view text);

// The four lines of a minisign signature file. Throws UpdateError.
Signature parse_signature(std::string_view file_text);

// Throws UpdateError unless `signature` was made by `key` over `data`, trusted comment included.
void verify_signature(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data);

// The whole check as the updater does it: the configured key text, the signature text of the release
// description (base64 of the signature file) and the downloaded bytes. Answers the signed trusted comment.
std::string verify_package(std::string_view public_key_text, std::string_view signature_base64,
                    std::span<const std::uint8_t> data);

}  // namespace kilomark::updater
