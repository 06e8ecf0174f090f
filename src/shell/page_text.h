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

#include "base/reply.h"
#include "kept/kept_versions.h"

namespace kilomark::shell {

// The page's text of a JSON reply (not raw bytes).
std::shared_ptr<const std::string> page_text(Reply reply);

// The page's text of a reply to a call that named the version `held` of a list the page keeps
// (kept_versions.h; 0: it holds none): "~", the version it will hold, then
//   "="                                 it holds the list already;
//   ":" and the page's text of the list  the whole list;
//   "+", the steps as a JSON array, a line feed, and the page's text of the records sent.
std::shared_ptr<const std::string> list_page_text(Reply reply, ListVersion held);

}  // namespace kilomark::shell
