#pragma once
// The owner reads why an update could not be fetched in Persian: each failure of the network or of the
// update server gets a sentence of its own, and the system's text follows it only as detail.
#include <glib.h>

#include <string>

namespace kilomark::updater {

// The sentence for a failure GLib or libsoup reported while reaching the server or reading its answer.
std::string network_failure_sentence(GQuark domain, int code);

// The sentence for an answer of the server other than 200; the status itself goes into the detail.
std::string http_status_sentence(unsigned status);

// "<sentence> (<address>): <system text>", the whole text of an updater failure.
std::string failure_text(const std::string& sentence, const std::string& url, const std::string& detail);

}  // namespace kilomark::updater
