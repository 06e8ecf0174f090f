/*
 * Parses minisign public keys and signature files and checks them with libsodium's Ed25519. Text
 * is trimmed and split into lines, and each key or signature line is base64-decoded into
 * fixed-size fields. verify_signature checks the key id, then the data signature over the file or
 * its BLAKE2b digest, then the global signature over the signature bytes followed by the trusted
 * comment. verify_package chains these for the updater, where the whole signature file arrives
 * base64-encoded once more.
 */
#include "minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "release_description.h"

namespace kilomark::updater {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kKeyBytes = 2 + 8 + 32;        // algorithm, key id, Ed25519 public key
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;  // algorithm, key id, Ed25519 signature

void ensure_sodium() {
    // sodium_init answers 0 or 1 once libsodium is ready, so calling this before each operation is
    // harmless; only a negative result is a failure.
    if (sodium_init() < 0) throw UpdateError("the signature library could not start");
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A last line without '\n' is kept, a trailing '\n' adds no empty line, and a '\r' before '\n' is
// dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

PublicKey key_from_line(std::string_view line) {
    const std::string bytes = decode_base64(line);
    // A key must be exactly 42 bytes (2 + 8 + 32) and its first two bytes must be the algorithm
    // "Ed".
    if (bytes.size() != kKeyBytes || bytes.compare(0, 2, "Ed") != 0) {
        throw UpdateError("the update public key is not a minisign Ed25519 key");
    }
    PublicKey key;
    std::memcpy(key.key_id.data(), bytes.data() + 2, key.key_id.size());
    std::memcpy(key.key.data(), bytes.data() + 10, key.key.size());
    return key;
}

}  // namespace

std::string decode_base64(std::string_view text) {
    ensure_sodium();
    text = trim(text);
    // Each 4 characters give at most 3 bytes, plus slack: a 56-character key line gets a 45-byte
    // buffer and decodes to 42 bytes.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        throw UpdateError("invalid base64 text");
    }
    out.resize(length);
    return out;
}

PublicKey parse_public_key(std::string_view text) {
    text = trim(text);
    if (text.empty()) throw UpdateError("this build has no update public key");
    // A single line without the comment prefix is base64 of either the key line or the whole key
    // file. A single line that starts with the prefix falls through and fails the two-line check.
    if (!text.starts_with(kUntrustedPrefix) && text.find('\n') == std::string_view::npos) {
        // One line: the key line itself (56 characters), or the whole key file base64-encoded.
        std::string decoded;
        try {
            decoded = decode_base64(text);
        } catch (const UpdateError&) {
            throw UpdateError("the update public key is not valid base64");
        }
        if (decoded.size() == kKeyBytes && decoded.compare(0, 2, "Ed") == 0) return key_from_line(text);
        // The decoded text is not a key line, so it is parsed again as a key file. Each round
        // decodes base64 and so shortens the text, which ends the recursion.
        return parse_public_key(decoded);
    }
    const auto lines = lines_of(text);
    // Exactly one comment line and one key line are allowed; a third line, even a blank one in the
    // middle, is refused.
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        throw UpdateError("the update public key is not a minisign public-key file");
    }
    return key_from_line(lines[1]);
}

Signature parse_signature(std::string_view file_text) {
    const auto lines = lines_of(trim(file_text));
    // The line order is fixed: comment, signature, trusted comment, global signature.
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
        throw UpdateError("the update signature is not a minisign signature file");
    }
    Signature signature;
    std::string bytes;
    std::string global;
    try {
        bytes = decode_base64(lines[1]);
        global = decode_base64(lines[3]);
    } catch (const UpdateError&) {
        throw UpdateError("the update signature is not valid base64");
    }
    // The signature line must decode to 74 bytes (2 + 8 + 64) and the global line to 64 bytes.
    if (bytes.size() != kSignatureBytes || global.size() != signature.global_signature.size()) {
        throw UpdateError("the update signature has the wrong length");
    }
    const std::string_view algorithm(bytes.data(), 2);
    // "ED" signs the BLAKE2b digest of the data and "Ed" the data itself; any other identifier is
    // refused.
    if (algorithm == "ED") {
        signature.prehashed = true;
    } else if (algorithm != "Ed") {
        throw UpdateError("the update signature uses an unknown algorithm");
    }
    std::memcpy(signature.key_id.data(), bytes.data() + 2, signature.key_id.size());
    std::memcpy(signature.signature.data(), bytes.data() + 10, signature.signature.size());
    signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    std::memcpy(signature.global_signature.data(), global.data(), global.size());
    return signature;
}

void verify_signature(const PublicKey& key, const Signature& signature, std::span<const std::uint8_t> data) {
    ensure_sodium();
    // Checked first, so a package signed with another key gets its own message instead of a
    // signature mismatch.
    if (key.key_id != signature.key_id) {
        throw UpdateError("the update was signed with another key than this build trusts");
    }
    int verified = -1;
    if (signature.prehashed) {
        // crypto_generichash_BYTES_MAX is 64, which gives the 512-bit digest that the prehashed
        // form signs.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
    } else {
        verified = crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(), key.key.data());
    }
    if (verified != 0) throw UpdateError("the update's signature does not match its package");

    // The global signature covers the 64 signature bytes followed by the comment text, so a
    // comment can be neither edited nor moved to another signature.
    std::vector<unsigned char> signed_comment(signature.signature.begin(), signature.signature.end());
    signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                    key.key.data()) != 0) {
        throw UpdateError("the update signature's trusted comment has been altered");
    }
}

std::string verify_package(std::string_view public_key_text, std::string_view signature_base64,
                    std::span<const std::uint8_t> data) {
    const PublicKey key = parse_public_key(public_key_text);
    std::string signature_file;
    try {
        // The release description carries the signature file as base64, so one layer is removed
        // here before the file's own lines are decoded.
        signature_file = decode_base64(signature_base64);
    } catch (const UpdateError&) {
        throw UpdateError("the update signature is not valid base64");
    }
    Signature signature = parse_signature(signature_file);
    verify_signature(key, signature, data);
    // The trusted comment is returned only after both checks pass, so the caller can compare it
    // with the release it expected.
    return std::move(signature.trusted_comment);
}

}  // namespace kilomark::updater
