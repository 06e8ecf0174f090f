/*
 * Reads a sent party through kPartyRecord's keys and requirements.
 */
#include "commands/books/party.h"

namespace kilomark::books {

Party read_party(SentValue value) { return read_record(value, kPartyRecord); }

}  // namespace kilomark::books
