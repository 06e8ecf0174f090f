/*
 * Drives a seeded random walk over the program's commands for tests. Each command with a maker
 * gets JSON arguments built by Inputs, which draws from the walker's generator and reads the test
 * shop's live rows, and CommandWalker picks commands by weight and sends them through the shop.
 * Because every Inputs borrows the walker's one generator, one seed replays the same walk. The
 * constructor must run first: it stores the walk's backup folder, creates the export folder and
 * replaces the passcode wait's timing. commands_the_walk_misses compares the command table against
 * the makers and the skip list.
 */
#include "command_walk.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "ledger/input_checks.h"
#include "ledger/row_limits.h"
#include "ledger/text_limits.h"
#include "shop_steps.h"

namespace kilomark::testing {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Commands with no maker, each with the reason it is left out; skipped() and
// commands_the_walk_skips read this list, and none of these names is a key of makers().
constexpr SkippedCommand kSkipped[] = {
    {"shell:print", "prints the main window's page: needs the window toolkit"},
    {"shell:restart", "ends the program and starts it again: needs the window toolkit"},
    {"shell:updater_check", "reads the update endpoint over the network through the real shell"},
    {"shell:updater_download_and_install", "downloads and installs a release through the real shell"},
};

// passcode() lists this value twice among seven choices, so about two draws in seven are right.
constexpr std::string_view kRightPasscode = "123456";
// A fixed instant rather than the clock, so the same seed gives the same dates on any day; date()
// counts back up to 400 days from here.
constexpr std::int64_t kWalkNow = 1'765'000'000;  // a date of the walk's own, in Unix seconds
// Seconds in a day, used to step dates back by whole days.
constexpr std::int64_t kWalkDay = 86'400;

// One character of each UTF-8 length.
constexpr std::string_view kCharacters[] = {"a", "ب", "﷼", "😀"};

// The parts the commands' arguments are made of, drawn from the walker's random numbers and the shop.
class Inputs {
public:
    // Holds references only. arguments_for builds a fresh Inputs for each step, so the generator's
    // state carries from step to step.
    Inputs(std::mt19937_64& random, Shop& shop) : random_(random), shop_(shop) {}

    Shop& shop() { return shop_; }

    // Both ends are included; uniform_int_distribution needs least not above most, so every caller
    // must keep that order.
    std::int64_t between(std::int64_t least, std::int64_t most) {
        return std::uniform_int_distribution<std::int64_t>(least, most)(random_);
    }
    // True when the draw falls in 1..percent, so chance(30) holds for 30 of the 100 equally likely
    // draws.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T>
    T one_of(std::initializer_list<T> values) {
        // Picks an index from 0 to size - 1, so the list must not be empty; listing a value twice
        // doubles its odds.
        return *(values.begin() + between(0, static_cast<std::int64_t>(values.size()) - 1));
    }

    // A text at or around `limit`: empty, short, as long as it may be in characters of one to four
    // bytes, one character longer, or padded with blanks the writers trim.
    std::string text(const TextLimit& limit) { return text_of_at_most(limit.most); }
    // Of 100 draws: 10 empty, 20 a short fixed text plus a number, 20 a random count from 1 to
    // most, 15 the full length padded, 29 exactly most characters, 6 one character over. The
    // character is drawn once per text, so the byte length varies: at most = 3, "😀" gives 12 bytes
    // at the limit and 16 one over. most must be at least 1 for the 1..most draw.
    std::string text_of_at_most(std::size_t most) {
        const std::string_view character = kCharacters[between(0, 3)];
        const std::int64_t pick = between(1, 100);
        if (pick <= 10) return "";
        // This text is not tied to the limit, so its length is the same whatever limit is passed.
        if (pick <= 30) return "متن کوتاه " + std::to_string(between(1, 99));
        if (pick <= 50) return repeated(character, static_cast<std::size_t>(between(1, static_cast<std::int64_t>(most))));
        if (pick <= 65) return "  " + repeated(character, most) + "  ";
        if (pick <= 94) return repeated(character, most);
        return repeated(character, most + 1);
    }

    // Amounts in the smallest unit of money; quantities in thousandths. Mostly within the limits, at
    // them a quarter of the time, beyond them now and then.
    std::int64_t amount() {
        // 70 in 100 lie inside 0..5,000,000, 25 sit on 0, 1 or max_amount, and 5 fall just outside
        // at max_amount + 1 or -1.
        const std::int64_t pick = between(1, 100);
        if (pick <= 70) return between(0, 5'000'000);
        if (pick <= 95) return one_of<std::int64_t>({0, 1, max_amount});
        return one_of<std::int64_t>({max_amount + 1, -1});
    }
    // Negates half the draws, so the out-of-range -1 can come back as 1, and max_amount + 1 as its
    // negative.
    std::int64_t signed_amount() { return chance(50) ? amount() : -amount(); }
    // Most draws are whole units, 1 to 20 times 1000. The edges are one thousandth and max_amount,
    // and beyond them lie 0 and max_amount + 1.
    std::int64_t quantity() {
        const std::int64_t pick = between(1, 100);
        if (pick <= 70) return between(1, 20) * 1000;
        if (pick <= 95) return one_of<std::int64_t>({1, max_amount});
        return one_of<std::int64_t>({0, max_amount + 1});
    }
    // Edge draws land exactly on kEarliestDate or kLatestDate, and the rare ones fall one second
    // outside.
    std::int64_t date() {
        const std::int64_t pick = between(1, 100);
        if (pick <= 70) return kWalkNow - between(0, 400) * kWalkDay;
        if (pick <= 95) return one_of<std::int64_t>({kEarliestDate, kLatestDate});
        return one_of<std::int64_t>({kEarliestDate - 1, kLatestDate + 1});
    }
    // 30 in 100 are null (no reading given). The rest run in 0..300,000, sit on 0 or
    // max_kilometres, or go one past or below.
    json kilometres() {
        const std::int64_t pick = between(1, 100);
        if (pick <= 30) return nullptr;
        if (pick <= 80) return between(0, 300'000);
        if (pick <= 95) return one_of<std::int64_t>({0, max_kilometres});
        return one_of<std::int64_t>({max_kilometres + 1, -1});
    }
    // The wrong entries cover another six digits, empty, padding blanks, a letter and six
    // non-ASCII digits.
    std::string passcode() {
        return std::string(one_of<std::string_view>({kRightPasscode, kRightPasscode, "654321", "", " 123456 ", "12345a", "۱۲۳۴۵۶"}));
    }

    // The id of a row of `table` in the active shop, or one no row has.
    json id_of(const char* table, const char* column = "id") {
        // 90 in 100 open a connection to the active database and take a row by random offset over
        // the first selected column's order. With 5 rows the offset is 0..4. An empty table falls
        // through to the fixed values below.
        if (chance(90)) {
            Connection conn = open_active_connection(shop_.database());
            const std::string from = std::string(" FROM ") + table;
            // table and column are pasted into the SQL text, so callers pass only literal table
            // and column names.
            const auto count = std::stoll(scalar(conn, "SELECT count(*)" + from));
            if (count > 0) {
                const std::string offset = std::to_string(between(0, count - 1));
                return std::stoll(scalar(conn, std::string("SELECT ") + column + from + " ORDER BY 1 LIMIT 1 OFFSET " + offset));
            }
        }
        // Fixed ids: zero, negative, kLargestId, one past kLargestId, and a plain large number.
        return one_of<std::int64_t>({0, -1, kLargestId, kLargestId + 1, 987'654});
    }
    // Null 30 in 100, else id_of's draw; used for links a record may leave empty.
    json optional_id_of(const char* table) { return chance(30) ? json(nullptr) : id_of(table); }
    // Same as optional_id_of with an even split; the makers use it for the id of the record being
    // saved.
    json new_or_existing(const char* table) { return chance(50) ? json(nullptr) : id_of(table); }

    // A file of the program's folders or one that is not there.
    std::string path_in_shop(const std::vector<fs::path>& candidates) {
        // 80 in 100 pick a candidate when there are any. Otherwise it is a path under a missing
        // folder, a relative path or an empty text.
        if (!candidates.empty() && chance(80)) return candidates[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(candidates.size()) - 1))].string();
        return one_of<std::string>({(shop_.folder() / "nowhere" / "x.db").string(), "relative/x.db", ""});
    }

private:
    // Builds count copies of one character, reserving the bytes first; count is in characters, not
    // bytes.
    static std::string repeated(std::string_view character, std::size_t count) {
        std::string out;
        out.reserve(character.size() * count);
        for (std::size_t i = 0; i < count; ++i) out += character;
        return out;
    }

    std::mt19937_64& random_;
    Shop& shop_;
};

// Braced lists run their elements left to right, so each record maker draws its values in written
// order and a seed replays the same arguments.
json account(Inputs& in) {
    return {{"id", in.new_or_existing("accounts")}, {"name", in.text(text_limit::account_name)},
            {"kind", in.one_of<std::string_view>({"cash", "bank", "safe"})}, {"openingBalance", in.signed_amount()},
            {"note", in.text(text_limit::account_note)}};
}

json category(Inputs& in) {
    return {{"id", in.new_or_existing("categories")}, {"name", in.text(text_limit::category_name)},
            {"kind", in.one_of<std::string_view>({"income", "expense"})}};
}

json party(Inputs& in) {
    return {{"id", in.new_or_existing("parties")},
            {"name", in.text(text_limit::party_name)},
            {"phone", in.text(text_limit::party_phone)},
            {"address", in.text(text_limit::party_address)},
            {"note", in.text(text_limit::party_note)},
            {"kind", in.one_of<std::string_view>({"customer", "supplier"})},
            {"openingBalance", in.signed_amount()}};
}

// stock and imageVersion are fixed rather than drawn, so only the other fields test the limits.
json product(Inputs& in) {
    return {{"id", in.new_or_existing("products")},
            {"code", in.text(text_limit::product_code)},
            {"name", in.text(text_limit::product_name)},
            {"unit", in.text(text_limit::product_unit)},
            {"salePrice", in.amount()},
            {"buyPrice", in.amount()},
            {"trackStock", in.chance(50)},
            {"lowStock", in.amount()},
            {"serviceIntervalKm", in.kilometres()},
            {"serviceName", in.text(text_limit::product_service_name)},
            {"stock", 0},
            {"imageVersion", nullptr}};
}

// plate is half a limit-driven text and half a built text of a fixed prefix, three digits, a dash
// and two digits; year is null 30 in 100, else a bound, one past the latest bound, or a fixed
// value.
json vehicle(Inputs& in) {
    return {{"id", in.new_or_existing("vehicles")},
            {"plate", in.chance(50) ? in.text(text_limit::vehicle_plate) : "12ب" + std::to_string(in.between(100, 999)) + "-" + std::to_string(in.between(10, 99))},
            {"model", in.text(text_limit::vehicle_model)},
            {"year", in.chance(30) ? json(nullptr) : json(in.one_of<std::int64_t>({kEarliestModelYear, kLatestModelYear, kLatestModelYear + 1, 1398}))},
            {"color", in.text(text_limit::vehicle_color)},
            {"note", in.text(text_limit::vehicle_note)},
            {"partyId", in.optional_id_of("parties")}};
}

// dueAt uses date(), so it has the same edge and out-of-range draws as other dates.
json cheque(Inputs& in) {
    return {{"id", in.new_or_existing("cheques")},
            {"kind", in.one_of<std::string_view>({"received", "issued"})},
            {"partyId", in.optional_id_of("parties")},
            {"categoryId", in.optional_id_of("categories")},
            {"amount", in.amount()},
            {"dueAt", in.date()},
            {"number", in.text(text_limit::cheque_number)},
            {"bank", in.text(text_limit::cheque_bank)},
            {"note", in.text(text_limit::cheque_note)}};
}

// An expense gets a null id, which add_monthly_expenses relies on. toAccountId is drawn only for a
// transfer and then always through id_of, never null.
json transaction(Inputs& in, std::string_view kind) {
    return {{"id", kind == "expense" ? json(nullptr) : in.new_or_existing("transactions")},
            {"kind", kind},
            {"at", in.date()},
            {"amount", in.amount()},
            {"accountId", in.optional_id_of("accounts")},
            {"toAccountId", kind == "transfer" ? in.id_of("accounts") : json(nullptr)},
            {"categoryId", in.optional_id_of("categories")},
            {"partyId", in.optional_id_of("parties")},
            {"title", in.text(text_limit::transaction_title)},
            {"note", in.text(text_limit::transaction_note)},
            {"paid", in.chance(60)}};
}

// Each of the five kinds comes up one time in five.
json transaction(Inputs& in) {
    return transaction(in, in.one_of<std::string_view>({"income", "expense", "transfer", "receipt", "payment"}));
}

// An invoice has no items 10 in 100, else 1 to 3; deduction is zero 80 in 100.
json invoice(Inputs& in) {
    json items = json::array();
    for (std::int64_t i = in.chance(10) ? 0 : in.between(1, 3); i > 0; --i) {
        items.push_back({{"productId", in.optional_id_of("products")},
                         {"title", in.text(text_limit::invoice_item_title)},
                         {"quantity", in.quantity()},
                         {"unitPrice", in.amount()},
                         {"nextOdometer", in.kilometres()},
                         {"deduction", in.chance(80) ? 0 : in.amount()}});
    }
    // Zero to two payments; each names an account through id_of, so it is never null.
    json payments = json::array();
    for (std::int64_t i = in.between(0, 2); i > 0; --i) {
        payments.push_back({{"accountId", in.id_of("accounts")}, {"amount", in.amount()}});
    }
    // "sale" is listed twice, so sales come up two times in three.
    return {{"kind", in.one_of<std::string_view>({"sale", "sale", "purchase"})},
            {"partyId", in.optional_id_of("parties")},
            {"at", in.date()},
            {"items", items},
            {"discountAmount", in.chance(70) ? 0 : in.amount()},
            {"payments", payments},
            {"note", in.text(text_limit::invoice_note)},
            {"vehicleId", in.optional_id_of("vehicles")},
            {"odometer", in.kilometres()}};
}

// The dump wraps the text in two quote bytes. At four bytes a character, (kLargestDraftData - 2) /
// 4 characters fill the rest, while the padded and one-longer draws go past it.
json invoice_draft(Inputs& in) {
    // The open invoice's form as the page keeps it: any one JSON value, here a text up to the largest.
    const std::size_t most_characters = in.chance(80) ? 40 : (kLargestDraftData - 2) / 4;
    return {{"vehicleId", in.id_of("vehicles")},
            {"partyId", in.optional_id_of("parties")},
            {"data", json(in.text_of_at_most(most_characters)).dump()},
            {"itemCount", in.one_of<std::int64_t>({1, 3, 0, kLargestId})},
            {"totalAmount", in.amount()},
            {"summary", in.text_of_at_most(kLongestDraftSummary)}};
}

// The bytes open with the JPEG start marker and close with its end marker.
std::vector<std::uint8_t> product_image(Inputs& in) {
    std::vector<std::uint8_t> image = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
    // One in ten pads to exactly kLargestProductImage, one pads to one byte over, one spoils the
    // first byte, and seven keep the small image. Padding is appended after the end marker.
    switch (in.between(0, 9)) {
        case 0: image.resize(kLargestProductImage, 0x20); break;
        case 1: image.resize(kLargestProductImage + 1, 0x20); break;
        case 2: image[0] = 'G'; break;  // not a JPEG
        default: break;
    }
    return image;
}

// A folder for backups: the walker's own, one whose name the system refuses, or a relative one.
std::string backup_destination(Inputs& in) {
    // One in six each: a path whose length equals the destination limit, a relative name, or the
    // own folder with blanks around it; the other three in six give the own folder.
    const fs::path own = CommandWalker::backup_folder(in.shop());
    switch (in.between(0, 5)) {
        case 0: return "/" + std::string(text_limit::backup_destination.most - 1, 'x');
        case 1: return "walk-backups";
        case 2: return "  " + own.string() + "  ";
        default: return own.string();
    }
}

json export_file(Inputs& in) {
    // "exe" keeps the PDF bytes, so the format name and the content disagree.
    const std::string format = in.one_of<std::string>({"pdf", "xlsx", "jpg", "exe"});
    std::vector<std::uint8_t> data = {'%', 'P', 'D', 'F', '-', '1', '.', '7'};
    // These are the ZIP local-header signature bytes; the jpg case below holds only start and end
    // markers.
    if (format == "xlsx") data = {0x50, 0x4B, 0x03, 0x04, 0, 0};
    if (format == "jpg") data = {0xFF, 0xD8, 0xFF, 0xD9};
    // The extension is added after the limited text, so the file name can be up to the format's
    // length plus one past 100 characters.
    return {{"fileName", in.text_of_at_most(100) + "." + format}, {"format", format}, {"data", data}};
}

// The save dialog answers a file of the shop's folder, or is cancelled.
void answer_save_dialog(Inputs& in) {
    // Cleared first, so an answer left by an earlier step never carries over. Seven in ten then
    // answer a path, and the rest cancel.
    in.shop().shell.save_answer = std::nullopt;
    if (in.chance(70)) in.shop().shell.save_answer = in.shop().folder() / "walk-exports" / "export";
}

using Maker = std::function<json(Inputs&)>;

// Gives commands that take no arguments an empty object.
json none(Inputs&) { return json::object(); }

// Built once on first call. A command is walked only if it has a key here, and the constructor and
// commands_the_walk_misses read these keys.
const std::map<std::string_view, Maker>& makers() {
    static const std::map<std::string_view, Maker> all = {
        {"shell:app_version", none},
        {"shell:open_dialog",
         [](Inputs& in) { return json{{"title", in.text_of_at_most(200)}, {"multiple", in.chance(50)}, {"directory", in.chance(20)}}; }},
        {"open_browser_url",
         [](Inputs& in) { return json{{"url", in.one_of<std::string>({"https://example.com/", "file:///etc/passwd", "javascript:alert(1)"})}}; }},
        {"open_file_directory",
         [](Inputs& in) { return json{{"filePath", in.path_in_shop({in.shop().folder(), CommandWalker::backup_folder(in.shop())})}}; }},
        {"reset_database", none},
        {"set_window_title", [](Inputs& in) { return json{{"title", in.text(text_limit::window_title)}}; }},
        {"set_tarvo_name", [](Inputs& in) { return json{{"name", in.text(text_limit::shop_name)}}; }},
        {"get_tarvo_data", none},
        {"set_invoice_details",
         [](Inputs& in) {
             // Each shop detail is drawn against its own text limit.
             return json{{"phone", in.text(text_limit::shop_phone)}, {"address", in.text(text_limit::shop_address)},
                         {"note", in.text(text_limit::shop_invoice_note)}};
         }},
        {"set_currency_unit", [](Inputs& in) { return json{{"unit", in.one_of<std::string_view>({"rial", "toman", "dollar"})}}; }},
        {"finish_setup", none},
        {"get_backup_setting", none},
        {"set_backup_destination", [](Inputs& in) { return json{{"destination", backup_destination(in)}}; }},
        {"list_backup_history", none},
        {"set_settings_password",
         [](Inputs& in) { return json{{"currentPassword", in.passcode()}, {"newPassword", in.passcode()}}; }},
        {"verify_settings_password", [](Inputs& in) { return json{{"password", in.passcode()}}; }},
        {"get_settings_password_status", none},
        {"save_invoice", [](Inputs& in) { return json{{"input", invoice(in)}}; }},
        {"cancel_invoice", [](Inputs& in) { return json{{"id", in.id_of("invoices")}}; }},
        {"get_invoice", [](Inputs& in) { return json{{"id", in.id_of("invoices")}}; }},
        {"list_invoices",
         [](Inputs& in) {
             // A null kind 30 in 100 leaves the list unfiltered by kind; from and to are drawn
             // apart, so from can come after to.
             return json{{"kind", in.chance(30) ? json(nullptr) : json(in.one_of<std::string_view>({"sale", "purchase"}))},
                         {"partyId", in.optional_id_of("parties")}, {"from", in.date()}, {"to", in.date()}};
         }},
        {"list_products", none},
        {"save_product", [](Inputs& in) { return json{{"input", product(in)}}; }},
        {"delete_product", [](Inputs& in) { return json{{"id", in.id_of("products")}}; }},
        {"adjust_product_stock",
         [](Inputs& in) {
             // The stock count is negated half the time, so a negative count is offered as well.
             return json{{"productId", in.id_of("products")}, {"stock", in.chance(50) ? in.quantity() : -in.quantity()},
                         {"note", in.text(text_limit::stock_count_note)}};
         }},
        {"list_stock_movements", [](Inputs& in) { return json{{"productId", in.id_of("products")}}; }},
        {"get_product_image", [](Inputs& in) { return json{{"productId", in.id_of("product_images", "product_id")}}; }},
        {"set_product_image", [](Inputs& in) { return json{{"productId", in.id_of("products")}, {"image", product_image(in)}}; }},
        {"delete_product_image", [](Inputs& in) { return json{{"productId", in.id_of("product_images", "product_id")}}; }},
        {"list_invoice_drafts", none},
        {"get_invoice_draft", [](Inputs& in) { return json{{"vehicleId", in.id_of("invoice_drafts", "vehicle_id")}}; }},
        {"save_invoice_draft", [](Inputs& in) { return json{{"input", invoice_draft(in)}}; }},
        {"delete_invoice_draft", [](Inputs& in) { return json{{"vehicleId", in.id_of("invoice_drafts", "vehicle_id")}}; }},
        {"list_vehicles", none},
        {"save_vehicle", [](Inputs& in) { return json{{"input", vehicle(in)}}; }},
        {"delete_vehicle", [](Inputs& in) { return json{{"id", in.id_of("vehicles")}}; }},
        {"get_vehicle_file", [](Inputs& in) { return json{{"id", in.id_of("vehicles")}}; }},
        {"get_vehicle_counts", [](Inputs& in) { return json{{"since", in.date()}}; }},
        {"list_service_dues", none},
        {"get_service_due_summary",
         [](Inputs& in) { return json{{"until", in.date()}, {"first", in.one_of<std::int64_t>({0, 5, 100, kLargestId})}}; }},
        {"close_service_reminder", [](Inputs& in) { return json{{"itemId", in.id_of("invoice_items")}}; }},
        {"get_report_rows", [](Inputs& in) { return json{{"from", in.date()}, {"to", in.date()}}; }},
        {"export_records", none},
        {"save_export_file",
         [](Inputs& in) {
             // The dialog's answer is set before the arguments are drawn, so the call sees it.
             answer_save_dialog(in);
             return export_file(in);
         }},
        {"export_workbook",
         [](Inputs& in) {
             // Takes no arguments; it only sets the save dialog's answer.
             answer_save_dialog(in);
             return json::object();
         }},
        {"get_export_progress", none},
        {"cancel_export", none},
        {"run_backup_now", none},
        {"restore_backup", [](Inputs& in) { return json{{"source", in.path_in_shop(copies_made(in.shop()))}}; }},
        {"get_restore_progress", none},
        {"list_accounts", none},
        {"save_account", [](Inputs& in) { return json{{"input", account(in)}}; }},
        {"delete_account", [](Inputs& in) { return json{{"id", in.id_of("accounts")}}; }},
        {"list_categories", none},
        {"save_category", [](Inputs& in) { return json{{"input", category(in)}}; }},
        {"delete_category", [](Inputs& in) { return json{{"id", in.id_of("categories")}}; }},
        {"list_parties", none},
        {"save_party", [](Inputs& in) { return json{{"input", party(in)}}; }},
        {"delete_party", [](Inputs& in) { return json{{"id", in.id_of("parties")}}; }},
        {"get_party_statement", [](Inputs& in) { return json{{"partyId", in.id_of("parties")}}; }},
        {"list_transactions", [](Inputs& in) { return json{{"from", in.date()}, {"to", in.date()}}; }},
        {"save_transaction", [](Inputs& in) { return json{{"input", transaction(in)}}; }},
        {"delete_transaction", [](Inputs& in) { return json{{"id", in.id_of("transactions")}, {"following", in.chance(50)}}; }},
        {"list_due_expenses", [](Inputs& in) { return json{{"until", in.date()}}; }},
        {"pay_expense",
         [](Inputs& in) { return json{{"id", in.id_of("transactions")}, {"accountId", in.id_of("accounts")}, {"at", in.date()}}; }},
        {"add_monthly_expenses",
         [](Inputs& in) {
             // Zero to twelve dates, each drawn on its own, so a list can be empty or hold
             // repeats.
             json dates = json::array();
             for (std::int64_t i = in.between(0, 12); i > 0; --i) dates.push_back(in.date());
             // Uses the expense kind, whose id is always null.
             return json{{"input", transaction(in, "expense")}, {"dates", dates}};
         }},
        {"list_cheques", none},
        {"list_due_cheques", [](Inputs& in) { return json{{"until", in.date()}}; }},
        {"save_cheque", [](Inputs& in) { return json{{"input", cheque(in)}}; }},
        {"delete_cheque", [](Inputs& in) { return json{{"id", in.id_of("cheques")}}; }},
        {"clear_cheque",
         [](Inputs& in) { return json{{"id", in.id_of("cheques")}, {"accountId", in.id_of("accounts")}, {"at", in.date()}}; }},
        {"bounce_cheque", [](Inputs& in) { return json{{"id", in.id_of("cheques")}}; }},
        {"reopen_cheque", [](Inputs& in) { return json{{"id", in.id_of("cheques")}}; }},
        // A fresh build replaces the sample shop with the demonstration records; reopening keeps its changes.
        {"open_sample", [](Inputs& in) { return json{{"fresh", in.chance(25)}}; }},
        {"leave_sample", none},
        {"get_sample_status", none},
    };
    // The map lives until the program ends; Maker copies are taken from it by at() in
    // arguments_for.
    return all;
}

// What happens between the shop's everyday writes (backups, restores, the sample shop opened and left,
// passcodes typed) comes up three times as often as any one write, so a short walk has several of each.
constexpr std::string_view kBetweenWrites[] = {"run_backup_now", "restore_backup", "open_sample", "leave_sample",
                                               "set_settings_password", "verify_settings_password"};

// A linear search over the short skip list by exact name.
bool skipped(std::string_view name) {
    return std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const SkippedCommand& s) { return s.name == name; });
}

// The text's head, ended on a whole character.
std::string cut(const std::string& text, std::size_t most) {
    // Steps back over UTF-8 continuation bytes so no character is split. For "aب…" with most = 2,
    // byte 2 continues ب, so the head is "a", followed by the full byte count.
    if (text.size() <= most) return text;
    while (most > 0 && (static_cast<unsigned char>(text[most]) & 0xC0) == 0x80) --most;
    // text[most] is in range here because text.size() > most.
    return text.substr(0, most) + "…(" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

// A byte reply shows only its size, and a refusal shows its error. Arguments are cut to 160 bytes
// and the answer to 200.
std::string WalkStep::summary() const {
    const std::string answer = reply.ok ? (reply.is_bytes ? std::to_string(reply.bytes.size()) + " bytes" : reply.json)
                                        : "refused: " + reply.error;
    return std::string(command->name) + " " + cut(args.dump(), 160) + " -> " + cut(answer, 200);
}

// Hands out a view of kSkipped, which lives for the whole program.
std::span<const SkippedCommand> commands_the_walk_skips() { return kSkipped; }

// Lists each command in the table that has neither a maker nor a skip entry.
std::vector<std::string> commands_the_walk_misses() {
    std::vector<std::string> missed;
    // A command appears once for each table entry, so a name listed twice is reported twice.
    for (const CommandEntry& entry : command_table()) {
        if (!makers().contains(entry.name) && !skipped(entry.name)) missed.emplace_back(entry.name);
    }
    return missed;
}

// A non-empty KILOMARK_WALK_SEED replays a walk; strtoull reads it in base 10. Otherwise
// random_device gives a new seed.
std::uint64_t walk_seed() {
    // The seed is parsed in base 10, and strtoull stops at the first byte that is not a digit.
    if (const char* seed = std::getenv("KILOMARK_WALK_SEED"); seed && *seed) return std::strtoull(seed, nullptr, 10);
    return std::random_device{}();
}

// Keeps only commands with a maker, and in writing scope drops those with Changes::nothing.
// weights_ stays parallel to commands_: with n ordinary commands and k between commands in scope,
// each between command is drawn with weight 3 out of n + 3k.
CommandWalker::CommandWalker(Shop& shop, std::uint64_t seed, WalkScope scope) : shop_(shop), seed_(seed), random_(seed) {
    for (const CommandEntry& entry : command_table()) {
        if (!makers().contains(entry.name)) continue;
        if (scope == WalkScope::writing_commands && entry.changes == Changes::nothing) continue;
        commands_.push_back(&entry);
        const bool between = std::find(std::begin(kBetweenWrites), std::end(kBetweenWrites), entry.name) != std::end(kBetweenWrites);
        weights_.push_back(between ? 3 : 1);
    }
    // Points backups at the walker's own folder before any step, so backup and restore steps find
    // copies there.
    store_backup_destination(shop, backup_folder(shop).string());
    // Gives the save dialog's answers a folder that exists.
    fs::create_directories(shop.folder() / "walk-exports");
    // Wrong passcodes would make later checks wait for real; the wait has its own tests.
    shop.app.passcode_wait().replace_timing(
        [](std::chrono::milliseconds, std::function<void()> work) {
            // Runs the delayed work at once and hands back an empty function; the clock below
            // always reads 0.
            work();
            return std::function<void()>([] {});
        },
        [] { return std::int64_t{0}; });
}

// A fresh Inputs shares random_. at() throws std::out_of_range for a command without a maker.
json CommandWalker::arguments_for(std::string_view command) {
    Inputs inputs(random_, shop_);
    return makers().at(command)(inputs);
}

WalkStep CommandWalker::choose() {
    WalkStep step;
    // The drawn index selects from commands_. With no commands, discrete_distribution acts as one
    // weight and returns 0, and at(0) throws.
    step.command = commands_.at(std::discrete_distribution<std::size_t>(weights_.begin(), weights_.end())(random_));
    step.args = arguments_for(step.command->name);
    return step;
}

// Arguments are drawn first, then the shop runs the call; the reply is kept with the step for
// summary().
WalkStep CommandWalker::step() {
    WalkStep step = choose();
    step.reply = shop_.call(std::string(step.command->name), step.args);
    return step;
}

// Gathers backup copies from the walker's folder and the shop's backups folder to offer to
// restore_backup.
std::vector<fs::path> copies_made(const Shop& shop) {
    std::vector<fs::path> copies;
    for (const fs::path& folder : {CommandWalker::backup_folder(shop), shop.folder() / "backups"}) {
        std::error_code ec;
        // The error_code form makes a missing folder give no entries instead of throwing.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            // Only regular files ending in .db whose names do not start with a dot count as
            // copies.
            if (entry.is_regular_file() && name.ends_with(".db") && !name.starts_with(".")) copies.push_back(entry.path());
        }
    }
    // Sorted, so the order does not depend on how the system lists the folder and a seed picks the
    // same copy.
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace kilomark::testing
