/*
 * Turns sent values into cheques and query rows into reply records through kChequeRecord, and
 * holds the shared head of the cheques' query.
 */
#include "commands/books/cheque.h"

namespace kilomark::books {

Cheque read_cheque(SentValue value) { return read_record(value, kChequeRecord); }

const std::string& cheque_select_head() {
    // Built once, on the first call. The left joins keep cheques with no party or category; their
    // names come back null.
    static const std::string head = "SELECT " + select_list(kChequeRecord) +
                                    "\nFROM cheques c\n"
                                    "LEFT JOIN parties p ON p.id=c.party_id\n"
                                    "LEFT JOIN categories g ON g.id=c.category_id\n"
                                    "WHERE ";
    return head;
}

void write_cheque_row(JsonText& out, const Statement& stmt) { write_row(out, stmt, kChequeRecord); }

}  // namespace kilomark::books
