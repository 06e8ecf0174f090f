// The vehicle file: the vehicle, every invoice written for it (cancelled ones too) with their lines,
// and its open service reminders. Reads only.
#include <map>
#include <vector>

#include "clock.h"
#include "command_error.h"
#include "commands/workshop/service_dues.h"
#include "commands/workshop/vehicle_record.h"
#include "commands/workshop/workshop_commands.h"
#include "reply.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

const std::string kActiveVehicle =
    std::string("SELECT ") + kVehicleColumns + " FROM vehicles v WHERE v.id=?1 AND v.active=1";
constexpr const char* kVisits =
    "SELECT id, number, at, odometer, total_amount, status, note FROM invoices"
    " WHERE vehicle_id=?1 ORDER BY at DESC, id DESC";
constexpr const char* kVisitLines =
    "SELECT x.invoice_id, x.code, x.title, x.unit, x.quantity, x.total_amount, x.next_odometer"
    " FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id WHERE i.vehicle_id=?1 ORDER BY x.id";

struct VehicleVisit {
    std::int64_t invoice_id = 0;
    ordered_json record;  // the visit's keys, items last
};

VehicleVisit read_vehicle_visit_row(const Statement& s) {
    VehicleVisit visit;
    visit.invoice_id = integer_column(s, 0);
    visit.record = ordered_json{
        {"invoiceId", visit.invoice_id},
        {"number", integer_column(s, 1)},
        {"at", integer_column(s, 2)},
        {"odometer", nullable(optional_integer_column(s, 3))},
        {"totalAmount", integer_column(s, 4)},
        {"status", text_column(s, 5)},
        {"note", text_column(s, 6)},
        {"items", ordered_json::array()},
    };
    return visit;
}

ordered_json read_visit_item_row(const Statement& s) {
    return ordered_json{
        {"code", text_column(s, 1)},
        {"title", text_column(s, 2)},
        {"unit", text_column(s, 3)},
        {"quantity", integer_column(s, 4)},
        {"totalAmount", integer_column(s, 5)},
        {"nextOdometer", nullable(optional_integer_column(s, 6))},
    };
}

}  // namespace

Reply get_vehicle_file(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    const std::int64_t now = now_unix_seconds();
    constexpr const char* kReadFileFailed = "خواندن پرونده خودرو ناموفق بود";

    const auto vehicle = with_db_error(kReadFileFailed, [&]() -> std::optional<Vehicle> {
        auto stmt = conn.prepare(kActiveVehicle);
        stmt.bind(1, id);
        if (!stmt.step()) return std::nullopt;
        return read_vehicle_row(stmt);
    });
    if (!vehicle) throw CommandError("خودرو پیدا نشد");

    const auto visits = with_db_error(kReadFileFailed, [&] {
        std::vector<VehicleVisit> out;
        auto stmt = conn.prepare(kVisits);
        stmt.bind(1, id);
        std::map<std::int64_t, std::size_t> visit_of_invoice;
        while (stmt.step()) {
            out.push_back(read_vehicle_visit_row(stmt));
            visit_of_invoice.emplace(out.back().invoice_id, out.size() - 1);
        }
        auto lines = conn.prepare(kVisitLines);
        lines.bind(1, id);
        while (lines.step()) {
            const auto visit = visit_of_invoice.find(integer_column(lines, 0));
            if (visit != visit_of_invoice.end()) out[visit->second].record["items"].push_back(read_visit_item_row(lines));
        }
        return out;
    });

    const auto dues = compute_service_dues(conn, id, now);
    ordered_json visit_records = ordered_json::array();
    for (const auto& visit : visits) visit_records.push_back(visit.record);
    return Reply::of(ordered_json{
        {"vehicle", serialize_vehicle(*vehicle)},
        {"visits", std::move(visit_records)},
        {"dues", serialize_service_due(dues)},
    });
}

}  // namespace kilomark
