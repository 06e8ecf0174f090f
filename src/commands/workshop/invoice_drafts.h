#pragma once
// The open invoice of a vehicle: the unfinished invoice form kept until it is saved as a sale. A note
// outside the books: no stock, money or reminder moves with it.
#include <cstdint>
#include <optional>
#include <string>

#include "args/record_reader.h"
#include "base/json_args.h"
#include "ledger/input_checks.h"
#include "sqlite/connection.h"

namespace kilomark {

struct InvoiceDraft {
    std::int64_t vehicle_id = 0;
    std::optional<std::int64_t> party_id;
    std::string data;  // the form's own JSON, stored exactly as given
    std::int64_t item_count = 0;
    std::int64_t total_amount = 0;
    std::string summary;
    // Answered only; read from a save and ignored.
    std::int64_t updated_at = 0;
    std::string plate;
    std::string model;
    std::optional<std::string> party_name;
};


// Failures throw ValueError.
InvoiceDraft read_invoice_draft(SentValue value);

// Checks and stores (replacing the vehicle's earlier one) an open invoice stamped `now`. No transaction
// of its own: the checks and the one upsert are separate statements. CommandError on failure.
void write_invoice_draft(Connection& conn, const InvoiceDraft& draft, std::int64_t now);

}  // namespace kilomark
