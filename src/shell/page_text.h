#pragma once
// The text a JSON reply crosses to the page as: a long list packed (row_packing.h), then made ASCII
// (ascii_json.h). Both cost in proportion to the reply's length (a large shop's vehicles are megabytes
// read again and written out), so for a list the core keeps in memory (Reply::kept_text) the text is made
// once and kept while the core keeps the list; the lists read as the program starts are made ready here
// before the page asks. The reminders are kept too, but each call brings its own estimated odometers
// (Reply::moving_numbers): their kept text is made for the page once, and each call's numbers are put in
// the places it marks, so a call does not pack the whole list again (bench/ui/counter.sh's due items).
#include <memory>
#include <string>

#include "reply.h"

namespace kilomark::shell {

// The page's text of a JSON reply (not raw bytes).
std::shared_ptr<const std::string> page_text(Reply reply);

}  // namespace kilomark::shell
