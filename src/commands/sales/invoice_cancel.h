#pragma once
// Cancelling an invoice: it stays with its lines, marked 'cancelled'; its stock movements and payment
// rows go, and a purchase takes back the buy prices it set.
#include <cstdint>

#include "sqlite/connection.h"

namespace kilomark {

// Opens its own write transaction ("BEGIN IMMEDIATE"), so the caller must not hold one. `now` stamps
// cancelled_at. CommandError on a refusal or failure, with nothing changed.
void record_invoice_cancel(Connection& conn, std::int64_t invoice_id, std::int64_t now);

}  // namespace kilomark
