// The vehicle file: the vehicle, every invoice written for it (cancelled ones too) with their lines,
// and its open service reminders. Reads only.
#include <string>
#include <unordered_map>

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
// A visit: an invoice written for the vehicle (alias i). Its lines follow its columns under "items".
constexpr auto kVisitRow = describe_row("VehicleVisitRow", std::to_array<Column>({
    {"invoiceId", "i.id", ColumnKind::integer},
    {"number", "i.number", ColumnKind::integer},
    {"at", "i.at", ColumnKind::integer},
    {"odometer", "i.odometer", ColumnKind::integer_or_null},
    {"totalAmount", "i.total_amount", ColumnKind::integer},
    {"status", "i.status", ColumnKind::text},
    {"note", "i.note", ColumnKind::text},
}));
const std::string kVisits =
    "SELECT " + select_list(kVisitRow) + " FROM invoices i WHERE i.vehicle_id=?1 ORDER BY i.at DESC, i.id DESC";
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

// The visits, newest first, each with its lines. The lines are read first, so that each visit is written
// whole as its row is read.
void write_visits(JsonText& out, Connection& conn, std::int64_t vehicle_id) {
    std::unordered_map<std::int64_t, JsonText> items_of_invoice;
    auto lines = conn.prepare(kVisitLines);
    lines.bind(1, vehicle_id);
    while (lines.step()) {
        JsonText& items = items_of_invoice[integer_column(lines, 0)];
        if (items.text().empty()) items.begin_array();
        write_row(items, lines, kVisitItem, 1);
    }
    auto visits = conn.prepare(kVisits);
    visits.bind(1, vehicle_id);
    out.begin_array();
    while (visits.step()) {
        out.begin_object();
        write_members(out, visits, kVisitRow);
        out.key("items");
        const auto items = items_of_invoice.find(integer_column(visits, 0));
        out.text() += items == items_of_invoice.end() ? "[]" : items->second.text() + "]";
        out.end_object();
    }
    out.end_array();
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

    JsonText out;
    out.begin_object();
    out.key("vehicle");
    write_record(out, *vehicle, kVehicleRecord);
    out.key("visits");
    with_db_error(kReadFileFailed, [&] { write_visits(out, conn, id); });
    const auto dues = compute_service_dues(conn, id, now);
    out.key("dues");
    // A reminder's title that is not UTF-8 fails here, as a read of the reminders: a line's own title was
    // checked with the visits, so what is left is a service name, which only the reminders read.
    with_db_error(kReadServiceDuesFailed, [&] { write_service_dues(out, dues); });
    out.end_object();
    return Reply::json_written(out.take());
}

}  // namespace kilomark
