#include "commands/settings/passcode.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "settings.h"
#include "sqlite/column_reads.h"
#include "text.h"

namespace kilomark {

namespace {

constexpr const char* kReadDigest = "SELECT value FROM tarvo_settings WHERE key = 'settings_password_hash'";
constexpr const char* kDeleteDigest = "DELETE FROM tarvo_settings WHERE key = 'settings_password_hash'";

bool is_six_ascii_digits(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string domain_hash(std::string_view label, std::span<const std::string_view> parts) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(label.data()), label.size());
    for (std::string_view part : parts) {
        std::array<unsigned char, 8> length{};
        std::uint64_t n = part.size();
        for (int i = 7; i >= 0; --i, n >>= 8) length[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n & 0xff);
        crypto_hash_sha256_update(&state, length.data(), length.size());
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned char b : digest) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0f]);
    }
    return out;
}

std::string passcode_digest(std::string_view trimmed_passcode) {
    const std::string_view parts[] = {trimmed_passcode};
    return domain_hash(kSettingsPasswordLabel, parts);
}

std::optional<std::string> read_settings_password_hash(const Database& db) {
    Connection conn = open_active_connection(db);
    try {
        auto stmt = conn.prepare(kReadDigest);
        if (!stmt.step()) return std::nullopt;
        std::string value = trim(text_column_view(stmt, 0));
        if (value.empty()) return std::nullopt;
        return value;
    } catch (const SqliteError& e) {
        throw CommandError(e.what());
    }
}

// Changing or removing a stored passcode needs the current one, even when the current one sent is empty,
// so an unlocked screen left open cannot be used to take the lock away silently.
Reply set_settings_password(const Args& args, App& app) {
    const auto current = args.optional_secret_text("currentPassword").value_or("");
    const auto next = args.optional_secret_text("newPassword").value_or("");
    const Database& db = app.database();
    // The current passcode is a guess like any other, so it waits its turn with the verifications.
    if (const auto stored = read_settings_password_hash(db)) {
        const bool right = app.passcode_wait().attempt([&] { return passcode_digest(trim_view(current)) == *stored; });
        if (!right) throw CommandError("رمز عبور فعلی نادرست است");
    }
    Connection conn = open_active_connection(db);
    const std::string trimmed = trim(next);
    if (trimmed.empty()) {
        with_db_error("حذف رمز عبور ناموفق بود", [&] { conn.execute(kDeleteDigest); });
        return Reply::null();
    }
    if (!is_six_ascii_digits(trimmed)) throw CommandError("کد عبور باید دقیقاً 6 رقم عددی باشد");
    write_setting(conn, "settings_password_hash", passcode_digest(trimmed), "ذخیره رمز عبور ناموفق بود");
    return Reply::null();
}

Reply verify_settings_password(const Args& args, App& app) {
    const auto password = args.secret_text("password");
    const auto stored = read_settings_password_hash(app.database());
    if (!stored) return Reply::of(json(true));
    const bool right = app.passcode_wait().attempt([&] { return passcode_digest(trim_view(password)) == *stored; });
    return Reply::of(json(right));
}

Reply get_settings_password_status(const Args&, App& app) {
    const bool has_password = read_settings_password_hash(app.database()).has_value();
    return Reply::of(ordered_json{{"hasPassword", has_password}});
}

}  // namespace kilomark
