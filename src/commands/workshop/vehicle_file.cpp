// The vehicle file: the vehicle, every invoice written for it (cancelled ones too) with their lines,
// and its open service reminders. Reads only.
#include <unordered_map>
#include <vector>

#include "base/clock.h"
#include "base/command_error.h"
#include "base/reply.h"
#include "commands/workshop/service_dues.h"
#include "commands/workshop/vehicle_record.h"
#include "commands/workshop/workshop_commands.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

const std::string kActiveVehicle =
    "SELECT " + select_list(kVehicleRecord) + " FROM " + kVehicleTables + " WHERE v.id=?1 AND v.active=1";
constexpr const char* kVisits =
    "SELECT id, number, at, odometer, total_amount, status, note FROM invoices"
    " WHERE vehicle_id=?1 ORDER BY at DESC, id DESC";
// A line of a visit (alias x); its query reads the invoice's id first.
constexpr auto kVisitItem = describe_row("VisitItem", std::to_array<Column>({
    {"code", "x.code", ColumnKind::text},
    {"title", "x.title", ColumnKind::text},
    {"unit", "x.unit", ColumnKind::text},
    {"quantity", "x.quantity", ColumnKind::integer},
    {"totalAmount", "x.total_amount", ColumnKind::integer},
    {"nextOdometer", "x.next_odometer", ColumnKind::integer_or_null},
}));
const std::string kVisitLines =
    "SELECT x.invoice_id, " + select_list(kVisitItem) +
    " FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id WHERE i.vehicle_id=?1 ORDER BY x.id";

// A visit's record, its lines written into `items` as they are read.
struct VehicleVisit {
    std::int64_t invoice_id = 0, number = 0, at = 0, total_amount = 0;
    std::optional<std::int64_t> odometer;
    std::string status, note;
    JsonText items;
};

VehicleVisit read_vehicle_visit_row(const Statement& s) {
    VehicleVisit visit;
    visit.invoice_id = integer_column(s, 0);
    visit.number = integer_column(s, 1);
    visit.at = integer_column(s, 2);
    visit.odometer = optional_integer_column(s, 3);
    visit.total_amount = integer_column(s, 4);
    visit.status = text_column(s, 5);
    visit.note = text_column(s, 6);
    visit.items.begin_array();
    return visit;
}

void write_visit(JsonText& out, VehicleVisit& visit) {
    out.begin_object();
    out.member("invoiceId", visit.invoice_id);
    out.member("number", visit.number);
    out.member("at", visit.at);
    out.member("odometer", visit.odometer);
    out.member("totalAmount", visit.total_amount);
    out.member("status", visit.status);
    out.member("note", visit.note);
    out.key("items");
    visit.items.end_array();
    out.text() += visit.items.text();
    out.end_object();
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
        return read_row(stmt, kVehicleRecord);
    });
    if (!vehicle) throw CommandError("خودرو پیدا نشد");

    auto visits = with_db_error(kReadFileFailed, [&] {
        std::vector<VehicleVisit> out;
        auto stmt = conn.prepare(kVisits);
        stmt.bind(1, id);
        std::unordered_map<std::int64_t, std::size_t> visit_of_invoice;
        while (stmt.step()) {
            out.push_back(read_vehicle_visit_row(stmt));
            visit_of_invoice.emplace(out.back().invoice_id, out.size() - 1);
        }
        auto lines = conn.prepare(kVisitLines);
        lines.bind(1, id);
        while (lines.step()) {
            const auto visit = visit_of_invoice.find(integer_column(lines, 0));
            if (visit != visit_of_invoice.end()) write_row(out[visit->second].items, lines, kVisitItem, 1);
        }
        return out;
    });

    const auto dues = compute_service_dues(conn, id, now);
    JsonText out;
    out.begin_object();
    out.key("vehicle");
    write_record(out, *vehicle, kVehicleRecord);
    out.key("visits");
    out.begin_array();
    for (auto& visit : visits) write_visit(out, visit);
    out.end_array();
    out.key("dues");
    // A reminder's title that is not UTF-8 fails here, as a read of the reminders: a line's own title was
    // checked with the visits, so what is left is a service name, which only the reminders read.
    with_db_error(kReadServiceDuesFailed, [&] { write_service_dues(out, dues); });
    out.end_object();
    return Reply::json_written(out.take());
}

}  // namespace kilomark
