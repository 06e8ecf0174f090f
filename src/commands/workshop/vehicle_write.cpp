/*
 * Checks and stores vehicles. write_vehicle normalizes the plate, derives its key, refuses a key
 * held by another active vehicle, and checks the owner and the model year. It then inserts a new
 * row, or updates an active one. save_vehicle reads the input record and writes it with the
 * current time. delete_vehicle deactivates the row and removes its open invoice inside one write
 * transaction.
 */
#include "commands/workshop/vehicle_write.h"

#include "base/clock.h"
#include "base/command_error.h"
#include "base/text.h"
#include "commands/workshop/plate_text.h"
#include "commands/workshop/workshop_commands.h"
#include "ledger/input_checks.h"
#include "ledger/text_limits.h"
#include "sqlite/column_reads.h"
#include "store/write_transaction.h"

namespace kilomark {

namespace {

constexpr const char* kSaveVehicleFailed = "ذخیره خودرو ناموفق بود";
constexpr const char* kDeleteVehicleFailed = "حذف خودرو ناموفق بود";
// Counted in code points, not bytes (see code_point_count below).
constexpr std::size_t kLongestPlate = text_limit::vehicle_plate.most;

// Only active rows are searched, so a deactivated vehicle's plate key can be taken again.
constexpr const char* kActiveVehicleWithKey = "SELECT id FROM vehicles WHERE plate_key=?1 AND active=1";
// Beyond the record's own columns, a new row also gets its plate key and creation time.
const std::string kInsertVehicle = insert_sql(kVehicleRecord, "vehicles", {"plate_key", "created_at"});
// Matches only an active row: a deactivated or unknown id changes nothing, and that zero becomes
// the not-found error below.
const std::string kUpdateVehicle = update_sql(kVehicleRecord, "vehicles", "id=:id AND active=1", {"plate_key=:plate_key"});
constexpr const char* kDeactivateVehicle = "UPDATE vehicles SET active=0 WHERE id=?1 AND active=1";
constexpr const char* kDeleteVehicleDraft = "DELETE FROM invoice_drafts WHERE vehicle_id=?1";

}  // namespace

std::int64_t write_vehicle(Connection& conn, const Vehicle& vehicle, std::int64_t created_at) {
    const std::string plate = normalize_text(vehicle.plate);
    if (plate.empty()) throw CommandError("پلاک را وارد کنید");
    // An empty key is refused as invalid, even when the normalized plate text itself is not empty.
    const std::string key = plate_key_of(plate);
    if (key.empty() || code_point_count(plate) > kLongestPlate) throw CommandError("پلاک نامعتبر است");
    if (vehicle.party_id) require_active_row(conn, "parties", *vehicle.party_id, "مشتری پیدا نشد");
    const auto holder = with_db_error(kSaveVehicleFailed, [&]() -> std::optional<std::int64_t> {
        auto stmt = conn.prepare(kActiveVehicleWithKey);
        stmt.bind(1, key);
        if (!stmt.step()) return std::nullopt;
        return integer_column(stmt, 0);
    });
    // Compares optionals. A new vehicle has no id, so any holder refuses it. An edit passes only
    // when it is the holder: editing 7 with the key held by 7 passes, held by 9 refuses.
    if (holder && holder != vehicle.id) throw CommandError("خودرویی با این پلاک قبلاً ثبت شده است");
    if (vehicle.year && (*vehicle.year < kEarliestModelYear || *vehicle.year > kLatestModelYear)) {
        throw CommandError("مدل خودرو (سال ساخت) نامعتبر است");
    }
    // The stored copy keeps the normalized plate, a normalized and length-checked model, and a
    // trimmed color and note.
    Vehicle saved = vehicle;
    saved.plate = plate;
    saved.model = check_length(normalize_text(vehicle.model), text_limit::vehicle_model);
    saved.color = trimmed_within(vehicle.color, text_limit::vehicle_color);
    saved.note = trimmed_within(vehicle.note, text_limit::vehicle_note);

    if (!vehicle.id) {
        return with_db_error(kSaveVehicleFailed, [&] {
            prepare_record(conn, kInsertVehicle, saved, kVehicleRecord)
                .bind(":plate_key", key)
                .bind(":created_at", created_at)
                .step();
            // The new row's id is the answer.
            return conn.last_insert_rowid();
        });
    }
    const int changed = with_db_error(kSaveVehicleFailed, [&] {
        prepare_record(conn, kUpdateVehicle, saved, kVehicleRecord).bind(":plate_key", key).step();
        return conn.changes();
    });
    // Zero rows changed means no active vehicle had this id.
    if (changed == 0) throw CommandError("خودرو پیدا نشد");
    return *vehicle.id;
}

Reply save_vehicle(const Args& args, App& app) {
    const Vehicle vehicle = args.record("input", read_vehicle);
    Connection conn = open_active_connection(app.database());
    return Reply::of(json(write_vehicle(conn, vehicle, now_unix_seconds())));
}

// The deactivation and the removal of the open invoice stand or fall together.
Reply delete_vehicle(const Args& args, App& app) {
    const std::int64_t id = args.integer("id");
    Connection conn = open_active_connection(app.database());
    WriteTransaction transaction(conn, kDeleteVehicleFailed);
    const int changed = with_db_error(kDeleteVehicleFailed, [&] {
        conn.run(kDeactivateVehicle, id);
        return conn.changes();
    });
    if (changed == 0) throw CommandError("خودرو پیدا نشد");
    // Runs only after a row was deactivated; a vehicle with no open invoice deletes nothing and
    // still succeeds.
    with_db_error(kDeleteVehicleFailed, [&] { conn.run(kDeleteVehicleDraft, id); });
    transaction.commit();
    return Reply::null();
}

}  // namespace kilomark
