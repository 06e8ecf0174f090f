/*
 * Reads the endpoint's JSON release description into a Release and picks the one package entry for
 * this platform. Parsing runs without exceptions, and every shape error goes through malformed, so
 * callers only see UpdateError. The field helpers take a "where" prefix that names the platform,
 * or its deb entry, in the message.
 */
#include "release_description.h"

#include <nlohmann/json.hpp>

#include "version.h"

namespace kilomark::updater {

namespace {

using nlohmann::json;

[[noreturn]] void malformed(const std::string& detail) {
    throw UpdateError("توضیح نسخه روی سرور بهروزرسانی خوانا نیست: " + detail);
}

std::string required_text(const json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) malformed(where + "\"" + key + "\" must be a text");
    return found->get<std::string>();
}

std::string optional_text(const json& object, const char* key) {
    const auto found = object.find(key);
    // A JSON null counts as absent, so "notes": null gives an empty string, not an error.
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string()) malformed(std::string("\"") + key + "\" must be a text");
    return found->get<std::string>();
}

// A package's "url": a web address.
std::string package_address(const json& package, const std::string& where) {
    std::string url = required_text(package, "url", where);
    // Only the scheme is checked here, so an http address still parses; whether it may be fetched
    // is left to require_secure_address.
    if (!url.starts_with("https://") && !url.starts_with("http://")) malformed(where + "the package address must be a web address");
    return url;
}

}  // namespace

std::string_view platform_key() {
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
    return "linux-unknown";
#endif
}

Release parse_release_description(std::string_view json_text, std::string_view platform) {
    // The third argument turns off exceptions, so invalid text yields a discarded value instead of
    // a throw.
    const json description = json::parse(json_text, nullptr, false);
    if (description.is_discarded()) malformed("it is not JSON");
    if (!description.is_object()) malformed("it is not a JSON object");

    Release release;
    release.version = required_text(description, "version", "");
    // The version must parse now, so later code can dereference parse_version's result for it.
    if (!parse_version(release.version)) malformed("\"" + release.version + "\" is not a version");
    release.notes = optional_text(description, "notes");
    release.pub_date = optional_text(description, "pub_date");

    const auto platforms = description.find("platforms");
    if (platforms == description.end() || !platforms->is_object()) malformed("\"platforms\" must be an object");
    const auto entry = platforms->find(std::string(platform));
    // A missing entry means the release has nothing for this system, not that the description is
    // malformed, so it gets its own sentence.
    if (entry == platforms->end()) throw UpdateError("سرور بهروزرسانی بستهای برای این سیستم ندارد: " + std::string(platform));
    if (!entry->is_object()) malformed("the package of " + std::string(platform) + " must be an object");
    const std::string where = std::string(platform) + ": ";
    release.url = package_address(*entry, where);
    release.signature = required_text(*entry, "signature", where);
    // deb is optional, but once present it needs both a web address and a signature.
    if (const auto deb = entry->find("deb"); deb != entry->end()) {
        if (!deb->is_object()) malformed(where + "\"deb\" must be an object");
        release.deb_url = package_address(*deb, where + "deb: ");
        release.deb_signature = required_text(*deb, "signature", where + "deb: ");
    }
    return release;
}

}  // namespace kilomark::updater
