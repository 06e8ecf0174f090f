/*
 * Keeps the settings passcode as a domain-separated SHA-256 digest and checks guesses against it.
 * A check against a stored passcode is deferred through the app's PasscodeWait queue. The queue
 * gets a reader of the stored wrong-code record and a continuation. The continuation calls
 * check_and_record, which compares digests and updates the stored "count time" record before
 * `then` turns the outcome into the reply.
 */
#include "commands/settings/passcode.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/text.h"
#include "sqlite/column_reads.h"
#include "store/settings.h"

namespace kilomark {

namespace {


// The check is byte by byte, so only '0' to '9' count; any other digit characters are refused.
bool is_six_ascii_digits(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

WrongCodes read_wrong_codes(Connection& conn) {
    WrongCodes wrong;
    if (const auto text = read_setting(conn, Setting::settings_password_wrong_codes)) {
        long long count = 0, at = 0;
        // The setting holds "count time". Unparsable text or a negative count returns an untouched
        // WrongCodes, and a huge count is capped at 1000 before the cast to int.
        if (std::sscanf(text->c_str(), "%lld %lld", &count, &at) != 2 || count < 0) return wrong;
        wrong.in_a_row = static_cast<int>(std::min<long long>(count, 1000));
        wrong.last_at = at;
    }
    return wrong;
}

// Checks `code` against the stored passcode and records the outcome; no stored passcode is a right code.
bool check_and_record(const Database& db, std::string_view code, std::int64_t now) {
    const auto stored = read_settings_password_hash(db);
    const bool right = !stored || passcode_digest(code) == *stored;
    Connection conn = open_setting_file(db, Setting::settings_password_wrong_codes);
    const WrongCodes before = read_wrong_codes(conn);
    // A right code with no wrong ones before it needs no write, so the common case leaves the file
    // unchanged.
    if (right && before.in_a_row == 0) return true;
    // A right code resets the record to "0 0"; a wrong one after 2 wrong in a row stores "3"
    // followed by `now`.
    const std::string value = right ? "0 0" : std::to_string(before.in_a_row + 1) + " " + std::to_string(now);
    write_setting(conn, Setting::settings_password_wrong_codes, value, "ذخیره شمار رمزهای نادرست ناموفق بود");
    return right;
}

// Checks `code` when its turn comes and its wait has passed, holding no thread while it waits, and
// answers what `then` makes of whether it was right.
Reply after_the_wait(App& app, std::string code, std::function<Reply(bool right)> then) {
    // `app` is captured by reference and used when the queued work runs, so it must outlive that
    // work; the code and `then` are moved into the deferred reply.
    return Reply::later([&app, code = std::move(code), then = std::move(then)](std::shared_ptr<ReplyChannel> reply) {
        PasscodeWait& wait = app.passcode_wait();
        wait.enqueue({[&app] {
                          Connection conn = open_setting_file(app.database(), Setting::settings_password_wrong_codes);
                          return read_wrong_codes(conn);
                      },
                      [&app, &wait, code, then, reply] {
                          // The time recorded for a wrong code is the queue's `wait.now()`, not
                          // the time of the request.
                          answer_with(*reply, [&] { reply->resolve(then(check_and_record(app.database(), code, wait.now()))); });
                      }});
    });
}

Reply store_passcode(const Database& db, const std::string& next) {
    Connection conn = open_setting_file(db, Setting::settings_password_hash);
    const std::string trimmed = trim(next);
    // A passcode that is empty after trimming deletes the stored digest, which turns the lock off.
    if (trimmed.empty()) {
        delete_setting(conn, Setting::settings_password_hash, "حذف رمز عبور ناموفق بود");
        return Reply::null();
    }
    if (!is_six_ascii_digits(trimmed)) throw CommandError("کد عبور باید دقیقاً 6 رقم عددی باشد");
    // The trimmed text is digested, so spaces around the six digits never change the stored
    // digest.
    write_setting(conn, Setting::settings_password_hash, passcode_digest(trimmed), "ذخیره رمز عبور ناموفق بود");
    return Reply::null();
}

}  // namespace

std::string domain_hash(std::string_view label, std::span<const std::string_view> parts) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(label.data()), label.size());
    for (std::string_view part : parts) {
        std::array<unsigned char, 8> length{};
        std::uint64_t n = part.size();
        // The length is written big-endian: a 3-byte part gives seven zero bytes and then 03.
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
        // High nibble first, so byte 0x3a becomes "3a" and the 32 digest bytes give 64 characters.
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
    Connection conn = open_setting_file(db, Setting::settings_password_hash);
    try {
        // A missing value or one that is only whitespace counts as no passcode.
        std::string value = trim(query_setting(conn, Setting::settings_password_hash).value_or(""));
        if (value.empty()) return std::nullopt;
        return value;
    } catch (const SqliteError& e) {
        throw CommandError(e.what());
    }
}

// Changing or removing a stored passcode needs the current one, even when the current one sent is empty,
// so an unlocked screen left open cannot be used to take the lock away silently. The current passcode is
// a guess like any other, so it waits its turn with the verifications.
Reply set_settings_password(const Args& args, App& app) {
    // A missing current passcode counts as empty, and it is still checked as a guess when a
    // passcode is stored.
    const auto current = args.optional_secret_text("currentPassword").value_or("");
    auto next = args.optional_secret_text("newPassword").value_or("");
    // With nothing stored there is nothing to guess, so the new passcode is stored at once.
    if (!read_settings_password_hash(app.database())) return store_passcode(app.database(), next);
    return after_the_wait(app, trim(current), [&app, next = std::move(next)](bool right) {
        // By this point check_and_record has already recorded the wrong attempt.
        if (!right) throw CommandError("رمز عبور فعلی نادرست است");
        return store_passcode(app.database(), next);
    });
}

Reply verify_settings_password(const Args& args, App& app) {
    const auto password = args.secret_text("password");
    if (!read_settings_password_hash(app.database())) return Reply::of(json(true));
    // Answers true or false rather than throwing, so a wrong passcode is an ordinary reply.
    return after_the_wait(app, trim(password), [](bool right) { return Reply::of(json(right)); });
}

Reply get_settings_password_status(const Args&, App& app) {
    const bool has_password = read_settings_password_hash(app.database()).has_value();
    return Reply::of(ordered_json{{"hasPassword", has_password}});
}

}  // namespace kilomark
