// The home page's two vehicle gauges as two numbers, so its first showing does not wait for the whole
// vehicle list (megabytes on a large shop) that only the plate search needs.
#include "base/command_error.h"
#include "base/reply.h"
#include "commands/workshop/workshop_commands.h"
#include "store/store.h"

namespace kilomark {

namespace {

constexpr const char* kActiveVehicles = "SELECT count(*) FROM vehicles WHERE active=1";
// As the vehicle list counts a visit: an active invoice of an active vehicle. A vehicle whose newest
// visit is at or after `since` has at least one there.
constexpr const char* kVisitedSince =
    "SELECT count(DISTINCT i.vehicle_id) FROM invoices i JOIN vehicles v ON v.id=i.vehicle_id AND v.active=1"
    " WHERE i.status='active' AND i.at>=?1";

std::int64_t count_of(Connection& conn, const char* sql, std::optional<std::int64_t> since = std::nullopt) {
    auto stmt = conn.prepare(sql);
    if (since) stmt.bind(1, *since);
    return stmt.step() ? stmt.int64(0) : 0;
}

}  // namespace

Reply get_vehicle_counts(const Args& args, App& app) {
    const std::int64_t since = args.integer("since");
    auto conn = open_active_connection(app.database());
    return with_db_error("خواندن شمار خودروها ناموفق بود", [&] {
        const ReadSnapshot snapshot(conn);
        return Reply::of(json{{"count", count_of(conn, kActiveVehicles)}, {"visitedSince", count_of(conn, kVisitedSince, since)}});
    });
}

}  // namespace kilomark
