/*
 * Saves, reads, lists and deletes each vehicle's open invoice in invoice_drafts, which holds one
 * row per vehicle_id. Saving reads an InvoiceDraft record and checks its vehicle, optional party,
 * item count, amount, form JSON and summary. It then trims and cuts the summary and upserts the
 * row, stamped with the current time. Reads join the vehicle with active=1, so the draft of an
 * inactive vehicle is neither returned nor listed. Both reads write rows through kDraftRow, so
 * each column reaches the reply under its record name.
 */
#include "commands/workshop/invoice_drafts.h"

#include "args/args.h"
#include "base/clock.h"
#include "base/command_error.h"
#include "base/reply.h"
#include "base/text.h"
#include "commands/workshop/json_grammar.h"
#include "commands/workshop/workshop_commands.h"
#include "ledger/input_checks.h"
#include "records/json_text.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// The upsert relies on vehicle_id being unique. A second save for the same vehicle overwrites
// every stored field of the existing row.
constexpr const char* kUpsertDraft =
    "INSERT INTO invoice_drafts(vehicle_id, party_id, data, item_count, total_amount, summary, updated_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT(vehicle_id) DO UPDATE SET party_id=?2, data=?3, item_count=?4, total_amount=?5, summary=?6,"
    " updated_at=?7";
// A draft as its reply record (aliases d for the draft, v for its vehicle).
constexpr auto kDraftRow = describe_row("InvoiceDraft", std::to_array<Column>({
    {"vehicleId", "d.vehicle_id", ColumnKind::integer},
    {"partyId", "d.party_id", ColumnKind::integer_or_null},
    {"data", "d.data", ColumnKind::text},
    {"itemCount", "d.item_count", ColumnKind::integer},
    {"totalAmount", "d.total_amount", ColumnKind::integer},
    {"summary", "d.summary", ColumnKind::text},
    {"updatedAt", "d.updated_at", ColumnKind::integer},
    {"plate", "v.plate", ColumnKind::text},
    {"model", "v.model", ColumnKind::text},
    {"partyName", "(SELECT p.name FROM parties p WHERE p.id=d.party_id)", ColumnKind::text_or_null},
}));
// Built once from the same description that write_row uses, so the select list and the reply's
// fields come from one place.
const std::string kDraftColumns = select_list(kDraftRow);
const std::string kDraftOfVehicle = "SELECT " + kDraftColumns +
                                    " FROM invoice_drafts d JOIN vehicles v ON v.id=d.vehicle_id AND v.active=1"
                                    " WHERE d.vehicle_id=?1";
// Newest first; drafts saved in the same second are ordered by the higher vehicle id first, so the
// order is fixed.
const std::string kDraftsOfActiveVehicles = "SELECT " + kDraftColumns +
                                            " FROM invoice_drafts d JOIN vehicles v ON v.id=d.vehicle_id AND v.active=1"
                                            " ORDER BY d.updated_at DESC, d.vehicle_id DESC";
constexpr const char* kDeleteDraft = "DELETE FROM invoice_drafts WHERE vehicle_id=?1";

// The first `count` code points of a text.
std::string first_code_points(const std::string& text, std::size_t count) {
    // Moves one byte, then skips any UTF-8 continuation bytes (10xxxxxx), so each pass covers one
    // code point and a cut never splits one. For example, a 4-letter Persian word of 8 bytes cut
    // at count 2 stops at end 4. A count larger than the text returns the whole text.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

void write_invoice_draft_row(JsonText& out, const Statement& row) { write_row(out, row, kDraftRow); }

}  // namespace

InvoiceDraft read_invoice_draft(SentValue value) {
    const RecordReader r(value, "InvoiceDraft");
    InvoiceDraft draft;
    draft.vehicle_id = r.integer("vehicleId");
    draft.party_id = r.optional_integer("partyId");
    draft.data = r.text("data");
    draft.item_count = r.integer("itemCount");
    draft.total_amount = r.integer("totalAmount");
    draft.summary = r.text_or("summary", "");
    // The fields from here on are optional on input; write_invoice_draft uses none of them and
    // stamps `now` instead.
    draft.updated_at = r.integer_or("updatedAt", 0);
    draft.plate = r.text_or("plate", "");
    draft.model = r.text_or("model", "");
    draft.party_name = r.optional_text("partyName");
    return draft;
}

void write_invoice_draft(Connection& conn, const InvoiceDraft& draft, std::int64_t now) {
    // The vehicle must be an active row, and so must the party when one is given, before any other
    // check runs.
    require_active_row(conn, "vehicles", draft.vehicle_id, "خودرو پیدا نشد");
    if (draft.party_id) require_active_row(conn, "parties", *draft.party_id, "مشتری پیدا نشد");
    if (draft.item_count < 1) throw CommandError("فاکتور باز دستکم یک قلم دارد");
    check_nonnegative_amount(draft.total_amount, "مبلغ");
    // The size cap is tested first, so the grammar never scans a text longer than
    // kLargestDraftData. A text that passes is stored byte for byte.
    if (draft.data.size() > kLargestDraftData || !is_one_json_value(draft.data)) {
        throw CommandError("اطلاعات فاکتور باز نامعتبر است");
    }
    // NUL is refused before trimming. The stored summary is trimmed and then cut to
    // kLongestDraftSummary code points, not bytes.
    if (draft.summary.find('\0') != std::string::npos) throw CommandError("خلاصه فاکتور باز نویسه NUL نمیپذیرد");
    const std::string summary = first_code_points(trim(draft.summary), kLongestDraftSummary);
    // Only the upsert runs inside with_db_error; the checks above throw their own CommandError
    // messages.
    with_db_error("ذخیره فاکتور باز ناموفق بود", [&] {
        conn.run(kUpsertDraft, draft.vehicle_id, draft.party_id, draft.data, draft.item_count, draft.total_amount,
                 summary, now);
    });
}

Reply save_invoice_draft(const Args& args, App& app) {
    const InvoiceDraft draft = args.record("input", read_invoice_draft);
    Connection conn = open_active_connection(app.database());
    // The caller takes the clock reading, and write_invoice_draft stores `now` exactly as given.
    write_invoice_draft(conn, draft, now_unix_seconds());
    return Reply::null();
}

Reply get_invoice_draft(const Args& args, App& app) {
    const std::int64_t vehicle_id = args.integer("vehicleId");
    Connection conn = open_active_connection(app.database());
    return with_db_error("خواندن فاکتور باز ناموفق بود", [&] {
        auto stmt = conn.prepare(kDraftOfVehicle);
        stmt.bind(1, vehicle_id);
        // When no row matches (no draft, or a missing or inactive vehicle), the answer is null
        // rather than an error.
        if (!stmt.step()) return Reply::null();
        JsonText out;
        write_invoice_draft_row(out, stmt);
        return Reply::json_written(out.take());
    });
}

// Takes no bound parameters, and each row goes through the same writer that get_invoice_draft
// uses.
Reply list_invoice_drafts(const Args&, App& app) {
    Connection conn = open_active_connection(app.database());
    return Reply::json_written(
        rows_json(conn, "خواندن فاکتورهای باز ناموفق بود", kDraftsOfActiveVehicles, {}, write_invoice_draft_row));
}

Reply delete_invoice_draft(const Args& args, App& app) {
    const std::int64_t vehicle_id = args.integer("vehicleId");
    Connection conn = open_active_connection(app.database());
    // Deleting for a vehicle that has no draft changes nothing and still answers null.
    with_db_error("حذف فاکتور باز ناموفق بود", [&] { conn.run(kDeleteDraft, vehicle_id); });
    return Reply::null();
}

}  // namespace kilomark
