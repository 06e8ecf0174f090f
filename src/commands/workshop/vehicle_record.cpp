#include "commands/workshop/vehicle_record.h"

#include "args.h"
#include "sqlite/column_reads.h"

namespace kilomark {

const char* const kVehicleColumns = "v.id, v.plate, v.model, v.color, v.note, v.party_id, v.year, p.name, p.phone";
const char* const kVehicleTables = "vehicles v LEFT JOIN parties p ON p.id=v.party_id";
const char* const kVehicleVisitColumns =
    "(SELECT MAX(i.at) FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active'),"
    " (SELECT i.odometer FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active' AND i.odometer IS NOT NULL"
    " ORDER BY i.at DESC, i.id DESC LIMIT 1),"
    " (SELECT COUNT(*) FROM invoices i WHERE i.vehicle_id=v.id AND i.status='active')";

Vehicle read_vehicle(const json& value) {
    const RecordReader r(value, "Vehicle");
    Vehicle vehicle;
    vehicle.id = r.optional_integer("id");
    vehicle.plate = r.text("plate");
    vehicle.model = r.text_or("model", "");
    vehicle.year = r.optional_integer("year");
    vehicle.color = r.text_or("color", "");
    vehicle.note = r.text_or("note", "");
    vehicle.party_id = r.optional_integer("partyId");
    // Read so that a wrong type is refused, then ignored.
    r.optional_text("partyName");
    r.optional_text("partyPhone");
    r.optional_integer("lastVisitAt");
    r.optional_integer("lastOdometer");
    r.integer_or("visits", 0);
    return vehicle;
}

VehicleView read_vehicle_row(const Statement& s) {
    VehicleView vehicle;
    vehicle.id = integer_column(s, 0);
    vehicle.plate = text_column_view(s, 1);
    vehicle.model = text_column_view(s, 2);
    vehicle.color = text_column_view(s, 3);
    vehicle.note = text_column_view(s, 4);
    vehicle.party_id = optional_integer_column(s, 5);
    vehicle.year = optional_integer_column(s, 6);
    vehicle.party_name = optional_text_column_view(s, 7);
    vehicle.party_phone = optional_text_column_view(s, 8);
    return vehicle;
}

Vehicle owned_vehicle(const VehicleView& v) {
    const auto owned = [](const std::optional<std::string_view>& text) {
        return text ? std::optional<std::string>(*text) : std::nullopt;
    };
    return Vehicle{v.id,       std::string(v.plate), std::string(v.model), v.year,          std::string(v.color),
                   std::string(v.note), v.party_id,  owned(v.party_name),  owned(v.party_phone), v.last_visit_at,
                   v.last_odometer, v.visits};
}

void write_vehicle(JsonText& out, const VehicleView& v) {
    out.begin_object();
    out.member("id", v.id);
    out.member("plate", v.plate);
    out.member("model", v.model);
    out.member("year", v.year);
    out.member("color", v.color);
    out.member("note", v.note);
    out.member("partyId", v.party_id);
    out.member("partyName", v.party_name);
    out.member("partyPhone", v.party_phone);
    out.member("lastVisitAt", v.last_visit_at);
    out.member("lastOdometer", v.last_odometer);
    out.member("visits", v.visits);
    out.end_object();
}

void write_vehicle(JsonText& out, const Vehicle& v) {
    write_vehicle(out, VehicleView{v.id, v.plate, v.model, v.year, v.color, v.note, v.party_id, v.party_name,
                                   v.party_phone, v.last_visit_at, v.last_odometer, v.visits});
}

}  // namespace kilomark
