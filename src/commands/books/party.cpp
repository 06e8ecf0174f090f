#include "commands/books/party.h"

#include "args.h"
#include "commands/books/books_checks.h"

namespace kilomark::books {

Party read_party(const json& value) {
    const RecordReader r(value, "Party", kPartyKeys, RecordReader::ArrayLength::every_key);
    Party p;
    p.id = r.optional_integer("id");
    p.name = r.text("name");
    p.phone = r.text_or("phone", "");
    p.address = r.text_or("address", "");
    p.note = r.text_or("note", "");
    p.kind = r.text("kind");
    p.opening_balance = r.integer_or("openingBalance", 0);
    r.integer_or("balance", 0);
    return p;
}

}  // namespace kilomark::books
