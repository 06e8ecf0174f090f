// The business settings, the passcode and the shell and maintenance commands, called as the
// interface calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "commands/backup/backup_pruning.h"
#include "commands/settings/passcode.h"
#include "documents_home.h"
#include "test_support.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::scalar;
using testing::Shop;

using testing::answer;

// One row of a command table: the call and what it must answer.
struct Case {
    const char* name;
    const char* command;
    json args;
    std::string want;
};

// A new shop answers the default business name, empty invoice details, toman as the unit,
// setupDone false, and no passcode.
TEST(Settings, FreshShopAnswersDefaults) {
    Shop shop;
    EXPECT_EQ(answer(shop, "get_tarvo_data"),
              R"({"tarvoName":"کیلومارک","shopPhone":"","shopAddress":"","invoiceNote":"","currencyUnit":"toman","setupDone":false})");
    EXPECT_EQ(answer(shop, "get_settings_password_status"), R"({"hasPassword":false})");
}

// All rows run against one shop in order. The final get_tarvo_data shows the last accepted name,
// details and unit, and the refused rows must leave those stored values untouched.
TEST(Settings, Commands) {
    Shop shop;
    // Sixty copies of a two-byte letter make 120 bytes but 60 characters. Its acceptance below
    // shows the phone limit counts characters, not bytes, and is checked after trimming.
    const std::string sixty_persian = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "ت";
        return s;
    }();
    // The unit is matched exactly: only lowercase "rial" (and the default toman) pass, with no
    // trimming and no Persian spelling. A blank name falls back to the default rather than being
    // refused.
    const Case cases[] = {
        {"name of two spaces is the default", "set_tarvo_name", {{"name", "  "}}, "\"کیلومارک\""},
        {"name is trimmed", "set_tarvo_name", {{"name", " گاراژ رضا \n"}}, "\"گاراژ رضا\""},
        {"phone of 61 characters", "set_invoice_details",
         {{"phone", std::string(61, '1')}, {"address", std::string(201, 'a')}, {"note", ""}}, "error: تلفن حداکثر 60 نویسه است"},
        {"address too long", "set_invoice_details", {{"phone", ""}, {"address", std::string(201, 'a')}, {"note", ""}},
         "error: نشانی حداکثر 200 نویسه است"},
        {"note too long", "set_invoice_details", {{"phone", ""}, {"address", ""}, {"note", std::string(401, 'n')}},
         "error: توضیح پایین فاکتور حداکثر 400 نویسه است"},
        {"60 Persian letters between spaces", "set_invoice_details",
         {{"phone", " " + sixty_persian + " "}, {"address", "تهران"}, {"note", ""}}, "null"},
        {"capital rial", "set_currency_unit", {{"unit", "Rial"}}, "error: واحد پول نامعتبر است"},
        {"rial after a space", "set_currency_unit", {{"unit", " rial"}}, "error: واحد پول نامعتبر است"},
        {"Persian toman", "set_currency_unit", {{"unit", "تومان"}}, "error: واحد پول نامعتبر است"},
        {"rial", "set_currency_unit", {{"unit", "rial"}}, "null"},
        {"finish setup", "finish_setup", json::object(), "null"},
        {"missing argument", "set_invoice_details", {{"phone", ""}, {"note", ""}},
         "error: invalid args `address` for command `set_invoice_details`: command set_invoice_details missing required key address"},
    };
    // The name is streamed after a failed EXPECT_EQ so the report shows which row failed.
    for (const auto& c : cases) EXPECT_EQ(answer(shop, c.command, c.args), c.want) << c.name;

    // The name is the trimmed one from the second row, the phone keeps its 60 letters without the
    // surrounding spaces, and setupDone is true once finish_setup ran.
    EXPECT_EQ(answer(shop, "get_tarvo_data"),
              R"({"tarvoName":"گاراژ رضا","shopPhone":")" + sixty_persian +
                  R"(","shopAddress":"تهران","invoiceNote":"","currencyUnit":"rial","setupDone":true})");
    // Setting the business name also retitles the main window through the shell.
    EXPECT_EQ(shop.shell.title(), "گاراژ رضا");
    auto conn = shop.connect();
    // An empty note is still written as a row with an empty value, not left out of the table.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM tarvo_settings WHERE key='invoice_note' AND value=''"), "1");
}

// Values written straight into the table bypass the commands. The name is answered untrimmed,
// while an unknown unit "RIAL" falls back to toman and "1 " does not count as setup done.
TEST(Settings, StoredValuesAreReadAsStored) {
    Shop shop;
    auto conn = shop.connect();
    conn.execute("UPDATE tarvo_settings SET value=' x ' WHERE key='tarvo_name';"
                 "INSERT INTO tarvo_settings VALUES ('currency_unit', 'RIAL'), ('setup_done', '1 ');");
    EXPECT_EQ(answer(shop, "get_tarvo_data"),
              R"({"tarvoName":" x ","shopPhone":"","shopAddress":"","invoiceNote":"","currencyUnit":"toman","setupDone":false})");
}

// A set_invoice_details call with one overlong field must leave all three stored details from the
// earlier call in place. So validation happens before any write.
TEST(Settings, TooLongDetailChangesNothing) {
    Shop shop;
    ASSERT_EQ(answer(shop, "set_invoice_details", {{"phone", "1"}, {"address", "2"}, {"note", "3"}}), "null");
    EXPECT_EQ(answer(shop, "set_invoice_details", {{"phone", "9"}, {"address", "9"}, {"note", std::string(401, 'n')}}),
              "error: توضیح پایین فاکتور حداکثر 400 نویسه است");
    auto conn = shop.connect();
    // ORDER BY key sorts invoice_note, shop_address, shop_phone, so "3,2,1" is the note, the
    // address and the phone from the first call.
    EXPECT_EQ(scalar(conn, "SELECT group_concat(value, ',') FROM (SELECT value FROM tarvo_settings WHERE key IN "
                           "('shop_phone','shop_address','invoice_note') ORDER BY key)"),
              "3,2,1");
}

// In sample mode, business settings go to the sample file while the backup destination is still
// written to the main file.
TEST(Settings, SampleShopKeepsItsOwnSettingsButBackupsStayInTheMainFile) {
    Shop shop;
    // The sample file is prepared before sample mode is switched on, so it can receive the
    // currency write.
    prepare_database_file(shop.database().sample_file());
    shop.database().sample_mode->store(true);
    ASSERT_EQ(answer(shop, "set_currency_unit", {{"unit", "rial"}}), "null");
    ASSERT_EQ(answer(shop, "set_backup_destination", {{"destination", " /srv/backups "}}), "null");
    // The destination is stored and answered trimmed, and no alert is reported.
    EXPECT_EQ(answer(shop, "get_backup_setting"), R"({"destination":"/srv/backups","alert":null})");
    auto main_conn = shop.connect();
    auto sample_conn = open_connection(shop.database().sample_file());
    // The main file has no currency_unit row at all, so the sample write did not leak into it.
    EXPECT_EQ(scalar(main_conn, "SELECT count(*) FROM tarvo_settings WHERE key='currency_unit'"), "0");
    EXPECT_EQ(scalar(sample_conn, "SELECT value FROM tarvo_settings WHERE key='currency_unit'"), "rial");
    EXPECT_EQ(scalar(main_conn, "SELECT value FROM tarvo_settings WHERE key='backup_destination'"), "/srv/backups");
    // The sample file holds its own backup_destination row with an empty value, untouched by the
    // command.
    EXPECT_EQ(scalar(sample_conn, "SELECT value FROM tarvo_settings WHERE key='backup_destination'"), "");
}

// A blank destination falls back to a "Kilomark Backups" folder. Only the suffix is checked
// because the rest depends on the home folder.
TEST(Settings, BackupDestinationDefaultsToDocuments) {
    Shop shop;
    // Emptying XDG_DOCUMENTS_DIR (overwrite flag 1) keeps a value from the environment from
    // steering where Documents is looked up.
    setenv("XDG_DOCUMENTS_DIR", "", 1);
    ASSERT_EQ(answer(shop, "set_backup_destination", {{"destination", "  "}}), "null");
    // call returns a result carrying ok, error, the raw json text and the parsed value().
    const auto o = shop.call("get_backup_setting");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(o.value()["destination"].get<std::string>().ends_with("/Kilomark Backups")) << o.json;
}

// A home folder whose name is not UTF-8: the setting shows the folder with U+FFFD for the bytes, and a
// backup still goes into the real folder.
TEST(Settings, BackupDestinationUnderAHomeThatIsNotUtf8) {
    testing::TempFolder parent;
    // The folder name ends in two bytes that are not valid UTF-8.
    const std::filesystem::path home = parent.path() / "garage-\xE9\xFF";
    std::filesystem::create_directories(home);
    testing::DocumentsHome documents(home);
    // When the desktop places Documents somewhere other than under this home, the expected paths
    // below cannot hold, so the test is skipped.
    if (!testing::DocumentsHome::follows_home(home)) GTEST_SKIP() << "the desktop names its own Documents folder";
    Shop shop;
    // An empty destination selects the default folder under the non-UTF-8 home.
    ASSERT_EQ(answer(shop, "set_backup_destination", {{"destination", ""}}), "null");
    // Each invalid byte is shown as one U+FFFD, so the two bytes become two replacement
    // characters.
    const auto shown = (parent.path() / "garage-\uFFFD\uFFFD" / "Documents" / "Kilomark Backups").string();
    // ordered_json keeps destination before alert, matching the exact text the command answers.
    EXPECT_EQ(answer(shop, "get_backup_setting"), nlohmann::ordered_json({{"destination", shown}, {"alert", nullptr}}).dump());

    // The backup must be written through the real bytes of the folder name, not the shown one.
    const auto backup = shop.call("run_backup_now");
    ASSERT_TRUE(backup.ok) << backup.error;
    const auto folder = home / "Documents" / "Kilomark Backups";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Only entries whose names pass is_backup_file_name are counted, so other files in the folder
    // do not affect the total.
    const auto backups = std::ranges::count_if(std::filesystem::directory_iterator(folder), [](const auto& entry) {
        return is_backup_file_name(entry.path().filename().string());
    });
    EXPECT_EQ(backups, 1);

    // The path as shown, with replacement characters, is sent back and must still resolve to the
    // real folder.
    ASSERT_EQ(answer(shop, "open_file_directory", {{"filePath", shown}}), "null");
    // The raw bytes are percent-encoded as %E9%FF and the space as %20 in the file URI the desktop
    // receives.
    const auto uri = "file://" + (parent.path() / "garage-%E9%FF" / "Documents" / "Kilomark%20Backups").string();
    // launched records each address the shell was asked to open, in order.
    EXPECT_EQ(shop.shell.launched(), std::vector<std::string>{uri}) << "the shown name opens the real folder";
}

// Every relative form is refused and the stored absolute destination stays as it was.
TEST(Settings, RelativeBackupFolderIsRefusedAndKeepsTheStoredOne) {
    Shop shop;
    ASSERT_EQ(answer(shop, "set_backup_destination", {{"destination", "/srv/backups"}}), "null");
    // "~/backups" shows a tilde is not expanded. The padded Persian name shows trimming does not
    // make a relative name acceptable.
    for (const char* relative : {"backups", "./backups", "../srv", "~/backups", " پشتیبان "}) {
        EXPECT_EQ(answer(shop, "set_backup_destination", {{"destination", relative}}),
                  "error: مسیر پوشه پشتیبان باید کامل و از ریشه باشد، مثل /home/ali/backups")
            << relative;
    }
    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='backup_destination'"), "/srv/backups");
}

// 51 rows are inserted and only the newest 50 come back, newest first.
TEST(Settings, BackupHistoryNewestFiftyFirst) {
    Shop shop;
    auto conn = shop.connect();
    for (int i = 1; i <= 51; ++i) {
        // created_at runs from 1001 to 1051. Row 51 stores success 2, which is still answered as
        // true.
        conn.run("INSERT INTO backup_history(destination, created_at, success, message) VALUES ('/b', ?1, ?2, 'ok')",
                 std::int64_t{1000 + i}, std::int64_t{i == 51 ? 2 : 1});
    }
    const auto rows = shop.call("list_backup_history").ordered();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0].dump(), R"({"id":51,"destination":"/b","createdAt":1051,"success":true,"message":"ok"})");
    // The last of the 50 is 1002, so the row at 1001 is the one dropped.
    EXPECT_EQ(rows[49]["createdAt"], 1002) << "the oldest row is left out";
    // Text in created_at makes the whole listing fail with the column error instead of skipping
    // that row.
    conn.execute("UPDATE backup_history SET created_at = 'x' WHERE id = 51");
    EXPECT_EQ(answer(shop, "list_backup_history"), "error: Invalid column type Text at index: 2, name: created_at");
}

// The fixed digests pin the hashing, so a change to the label or the way parts are joined would
// stop stored passcodes from verifying.
TEST(Passcode, DigestVectors) {
    // A single empty part still yields a digest distinct from other inputs.
    const std::string_view empty[] = {""};
    EXPECT_EQ(domain_hash(kSettingsPasswordLabel, empty), "428cadee038c380bd646c7940735938f249c18103e6373c07b3bd48247e47b35");
    EXPECT_EQ(passcode_digest("123456"), "b2bcb7715aa0541bc045ff59f9884ef1a5c78042c15b2e3ca516f6ade3c0a599");
    EXPECT_EQ(passcode_digest("000000"), "d9d8fb55ae3495551b5d3bf1e77cc02cfc0004d729e2eb031093f0b63f5d214a");
    // Two parts, one of them multibyte, pin how part boundaries and UTF-8 bytes enter the hash.
    const std::string_view two[] = {"ab", "دو"};
    EXPECT_EQ(domain_hash("abc", two), "96269c8a472284f9c215d4b3c9ef5515934b8a6fc535c9fcc80ebfb45839d712");
}

// The rows share one shop and depend on order: set, verify, change, remove. Once a passcode
// exists, any change or removal needs the current one, and that check comes before the new
// passcode's form is checked.
TEST(Passcode, SetChangeVerifyRemove) {
    Shop shop;
    const Case cases[] = {
        {"no passcode: anything verifies", "verify_settings_password", {{"password", ""}}, "true"},
        {"no arguments read as none", "set_settings_password", json::object(), "null"},
        {"five digits", "set_settings_password", {{"newPassword", "12345"}}, "error: کد عبور باید دقیقاً 6 رقم عددی باشد"},
        {"seven digits", "set_settings_password", {{"newPassword", "1234567"}}, "error: کد عبور باید دقیقاً 6 رقم عددی باشد"},
        {"Persian digits", "set_settings_password", {{"newPassword", "۱۲۳۴۵۶"}}, "error: کد عبور باید دقیقاً 6 رقم عددی باشد"},
        {"a letter among digits", "set_settings_password", {{"newPassword", "12a456"}}, "error: کد عبور باید دقیقاً 6 رقم عددی باشد"},
        {"six digits between spaces", "set_settings_password", {{"currentPassword", nullptr}, {"newPassword", " 123456 "}}, "null"},
        {"status", "get_settings_password_status", json::object(), R"({"hasPassword":true})"},
        {"right passcode between spaces", "verify_settings_password", {{"password", " 123456\t"}}, "true"},
        {"wrong passcode", "verify_settings_password", {{"password", "654321"}}, "false"},
        {"wrong form simply fails", "verify_settings_password", {{"password", "abc"}}, "false"},
        {"change without the current passcode", "set_settings_password", {{"newPassword", "111111"}},
         "error: رمز عبور فعلی نادرست است"},
        {"change with spaces as current passcode", "set_settings_password", {{"currentPassword", "   "}, {"newPassword", "111111"}},
         "error: رمز عبور فعلی نادرست است"},
        {"wrong current before a bad new one", "set_settings_password", {{"currentPassword", "000000"}, {"newPassword", "1"}},
         "error: رمز عبور فعلی نادرست است"},
        {"removal needs it too", "set_settings_password", {{"currentPassword", nullptr}, {"newPassword", nullptr}},
         "error: رمز عبور فعلی نادرست است"},
        {"still the old passcode", "verify_settings_password", {{"password", "123456"}}, "true"},
        {"change with the current passcode", "set_settings_password", {{"currentPassword", "123456"}, {"newPassword", "222222"}}, "null"},
        {"new passcode verifies", "verify_settings_password", {{"password", "222222"}}, "true"},
        {"remove with the current passcode", "set_settings_password", {{"currentPassword", " 222222 "}, {"newPassword", "  "}}, "null"},
        {"removed", "get_settings_password_status", json::object(), R"({"hasPassword":false})"},
        {"removing again changes nothing", "set_settings_password", {{"newPassword", ""}}, "null"},
    };
    // Without a passcode anything verifies, and a malformed guess answers false rather than an
    // error.
    for (const auto& c : cases) EXPECT_EQ(answer(shop, c.command, c.args), c.want) << c.name;
}

// Argument type errors name the field and command but, unlike other commands, omit the value sent.
TEST(Passcode, MistypedPasscodeIsRefusedWithoutShowingIt) {
    Shop shop;
    ASSERT_EQ(answer(shop, "set_settings_password", {{"newPassword", "123456"}}), "null");
    // Common prefix of every argument error in this table.
    const std::string bad = "error: invalid args `";
    const Case cases[] = {
        {"passcode as a number", "verify_settings_password", {{"password", 123456}},
         bad + "password` for command `verify_settings_password`: invalid type: integer, expected a string"},
        {"passcode as a fraction", "verify_settings_password", {{"password", 123456.5}},
         bad + "password` for command `verify_settings_password`: invalid type: floating point, expected a string"},
        {"passcode as a list", "verify_settings_password", {{"password", {1, 2, 3, 4, 5, 6}}},
         bad + "password` for command `verify_settings_password`: invalid type: sequence, expected a string"},
        {"missing passcode", "verify_settings_password", json::object(),
         bad + "password` for command `verify_settings_password`: command verify_settings_password missing required key password"},
        {"current passcode as a number", "set_settings_password", {{"currentPassword", 123456}, {"newPassword", "222222"}},
         bad + "currentPassword` for command `set_settings_password`: invalid type: integer, expected a string"},
        {"new passcode as a number", "set_settings_password", {{"currentPassword", "123456"}, {"newPassword", 654321}},
         bad + "newPassword` for command `set_settings_password`: invalid type: integer, expected a string"},
        {"still the old passcode", "verify_settings_password", {{"password", "123456"}}, "true"},
    };
    for (const auto& c : cases) {
        const std::string got = answer(shop, c.command, c.args);
        EXPECT_EQ(got, c.want) << c.name;
        // Neither the stored passcode nor the new one may appear anywhere in the answer.
        EXPECT_EQ(got.find("123456"), std::string::npos) << c.name;
        EXPECT_EQ(got.find("654321"), std::string::npos) << c.name;
    }
}

// A stored digest is trimmed when read but compared with exact case, and a blank stored value
// counts as no passcode.
TEST(Passcode, StoredDigestIsTrimmedButCaseSensitive) {
    Shop shop;
    auto conn = shop.connect();
    // The digest is stored with a space on each side, yet "123456" still verifies.
    conn.run("INSERT INTO tarvo_settings VALUES ('settings_password_hash', ?1)", " " + passcode_digest("123456") + " ");
    EXPECT_EQ(answer(shop, "verify_settings_password", {{"password", "123456"}}), "true");
    std::string upper = passcode_digest("123456");
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    conn.run("UPDATE tarvo_settings SET value=?1 WHERE key='settings_password_hash'", upper);
    EXPECT_EQ(answer(shop, "verify_settings_password", {{"password", "123456"}}), "false");
    conn.execute("UPDATE tarvo_settings SET value='  ' WHERE key='settings_password_hash'");
    EXPECT_EQ(answer(shop, "get_settings_password_status"), R"({"hasPassword":false})");
}

TEST(Maintenance, OpenBrowserUrl) {
    Shop shop;
    struct Case {
        const char* name;
        std::string url;
        std::string want;
    };
    const Case cases[] = {
        {"https", "https://kilomark.test/help", "null"},
        {"http scheme alone", "http://", "null"},
        {"capitals", "HTTPS://kilomark.test", "error: آدرس نامعتبر است"},
        {"space before", " https://kilomark.test", "error: آدرس نامعتبر است"},
        {"other scheme", "file:///etc/passwd", "error: آدرس نامعتبر است"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop, "open_browser_url", {{"url", c.url}}), c.want) << c.name;
    // Refused addresses never reach the shell; only the two accepted ones were launched.
    EXPECT_EQ(shop.shell.launched(), (std::vector<std::string>{"https://kilomark.test/help", "http://"}));
    // Once the shell fails, its message is appended after the command's own error text.
    shop.shell.launch_failure = "No such file or directory";
    EXPECT_EQ(answer(shop, "open_browser_url", {{"url", "https://x"}}), "error: باز کردن مرورگر ناموفق بود: No such file or directory");
}

// The desktop is handed a file: address, so no path reaches it as an option or a web address.
std::string file_uri(const std::filesystem::path& folder) { return "file://" + folder.string(); }

// A file opens its containing folder, and a folder opens itself, so both calls launch the same
// folder address.
TEST(Maintenance, OpenFileDirectory) {
    Shop shop;
    const auto file = shop.folder() / "kilomark.db";
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", file.string()}}), "null");
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", shop.folder().string()}}), "null");
    // A missing file and an empty path both answer "not found".
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", (shop.folder() / "none.db").string()}}), "error: فایل یافت نشد");
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", ""}}), "error: فایل یافت نشد");
    // The part before the NUL names an existing file; the path as sent names none.
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", file.string() + std::string(1, '\0') + "/x"}}),
              "error: فایل یافت نشد");
    // A NUL at the end of an existing folder's path is refused too, so the path is checked as
    // sent, in full.
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", shop.folder().string() + std::string(1, '\0')}}),
              "error: فایل یافت نشد");
    EXPECT_EQ(shop.shell.launched(), (std::vector<std::string>{file_uri(shop.folder()), file_uri(shop.folder())}));
}

// A relative path would be read against the program's working folder: "--help/f" would hand the desktop
// "--help" as an option, and "https:/example.com/f" a web address. Each names an existing entry here.
TEST(Maintenance, OpenFileDirectoryRefusesRelativePaths) {
    Shop shop;
    testing::TempFolder working;
    // The entries are created so any refusal comes from the path being relative, not from it being
    // absent.
    for (const char* file : {"--help/f", "https:/example.com/f", "garage/notes"}) {
        std::filesystem::create_directories((working.path() / file).parent_path());
        std::ofstream(working.path() / file) << "x";
    }
    const auto before = std::filesystem::current_path();
    // Changing the working folder makes each relative name resolve to a real entry. EXPECT_EQ does
    // not return early, so the restore below always runs.
    std::filesystem::current_path(working.path());
    for (const char* relative : {"--help/f", "https://example.com/f", "garage", "./garage/notes", "garage/../garage"}) {
        EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", relative}}), "error: مسیر پوشه باید کامل باشد")
            << relative;
    }
    std::filesystem::current_path(before);
    // No refused path reached the shell.
    EXPECT_TRUE(shop.shell.launched().empty());
    const auto spaced = working.path() / "a folder #1";
    std::filesystem::create_directories(spaced);
    EXPECT_EQ(answer(shop, "open_file_directory", {{"filePath", spaced.string()}}), "null");
    // The space and "#" are percent-encoded so the folder name stays part of the file address.
    EXPECT_EQ(shop.shell.launched(), std::vector<std::string>{file_uri(working.path()) + "/a%20folder%20%231"});
}

// Reset clears records only in the file that is active; in sample mode the main file keeps its
// invoice.
TEST(Maintenance, ResetDatabaseClearsRecordsOfTheActiveFileOnly) {
    Shop shop;
    auto conn = shop.connect();
    // The same records go into both files so the two resets can be compared, with rows linked
    // through shared ids.
    const char* records =
        "INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0);"
        "INSERT INTO products(id, name, created_at) VALUES (1, 'x', 0);"
        "INSERT INTO vehicles(id, plate, plate_key, created_at) VALUES (1, '1', '1', 0);"
        "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at, vehicle_id)"
        " VALUES (1, 'sale', 1, 1, 0, 5, 5, 0, 1);"
        "INSERT INTO invoice_items(invoice_id, product_id, title, quantity, unit_price, total_amount) VALUES (1, 1, 'x', 1000, 5, 5);"
        "INSERT INTO stock_movements(product_id, quantity, kind, invoice_id, at) VALUES (1, -1000, 'sale', 1, 0);"
        "INSERT INTO cheques(id, kind, party_id, amount, due_at, created_at) VALUES (1, 'received', 1, 5, 0, 0);"
        "INSERT INTO transactions(kind, at, amount, account_id, invoice_id, cheque_id, created_at) VALUES ('receipt', 0, 5, 1, 1, 1, 0);"
        "INSERT INTO invoice_drafts(vehicle_id, data, item_count, total_amount, updated_at) VALUES (1, '{}', 0, 0, 0);"
        "INSERT INTO backup_history(destination, created_at, success, message) VALUES ('/b', 0, 1, 'ok');"
        "UPDATE accounts SET opening_balance = 70 WHERE id = 1;";
    conn.execute(records);
    prepare_database_file(shop.database().sample_file());
    auto sample = open_connection(shop.database().sample_file());
    sample.execute(records);

    shop.database().sample_mode->store(true);
    EXPECT_EQ(answer(shop, "reset_database"), "null");
    EXPECT_EQ(scalar(sample, "SELECT (SELECT count(*) FROM invoices) + (SELECT count(*) FROM transactions)"), "0");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoices"), "1") << "the real shop is untouched";

    shop.database().sample_mode->store(false);
    EXPECT_EQ(answer(shop, "reset_database"), "null");
    // Every table holding activity or backup history is emptied.
    const char* tables[] = {"invoice_drafts", "transactions", "cheques", "stock_movements", "invoice_items", "invoices", "backup_history"};
    for (const char* table : tables) EXPECT_EQ(scalar(conn, std::string("SELECT count(*) FROM ") + table), "0") << table;
    // Parties, products and vehicles survive a reset.
    const char* kept[] = {"parties", "products", "vehicles"};
    for (const char* table : kept) EXPECT_EQ(scalar(conn, std::string("SELECT count(*) FROM ") + table), "1") << table;
    // Both account rows remain after the reset.
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM accounts"), "2");
    // Business settings are untouched by a reset.
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "کیلومارک");
    // Resetting a shop that is already empty still succeeds.
    EXPECT_EQ(answer(shop, "reset_database"), "null") << "an empty shop resets too";
}

TEST(Maintenance, ListsAfterResetShowOpeningBalancesAndNoStock) {
    Shop shop;
    auto conn = shop.connect();
    conn.execute("INSERT INTO products(id, name, created_at) VALUES (1, 'x', 0);"
                 "INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (1, 5000, 'adjust', 0);"
                 "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES ('income', 0, 40, 1, 0);"
                 "UPDATE accounts SET opening_balance = 70 WHERE id = 1;");
    // Asked once before, so a list kept from then would show.
    ASSERT_EQ(shop.call("list_accounts").value()[0]["balance"], 110);
    // Stock 5000 comes from the single adjust movement.
    ASSERT_EQ(shop.call("list_products").value()[0]["stock"], 5000);

    ASSERT_EQ(answer(shop, "reset_database"), "null");
    const auto accounts = shop.call("list_accounts").value();
    ASSERT_EQ(accounts.size(), 2u);
    // With transactions gone, each account's balance falls back to its opening balance.
    for (const auto& account : accounts) EXPECT_EQ(account["balance"], account["openingBalance"]) << account.dump();
    const auto products = shop.call("list_products").value();
    ASSERT_EQ(products.size(), 1u);
    // The product remains but its stock reads 0 because its movements were cleared.
    EXPECT_EQ(products[0]["stock"], 0);
    EXPECT_EQ(answer(shop, "list_backup_history"), "[]");
}

// A trigger that refuses every write of one settings key, so a command's own write fails as a full disk
// or a damaged file would make it fail.
void refuse_writes_of(Connection& conn, const std::string& key) {
    // One trigger per kind of write, so no path the command takes can touch the key.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"}) {
        // SQLite triggers see OLD for a DELETE and NEW for INSERT and UPDATE, so the key test
        // needs the matching row name.
        const std::string row = std::string(when) == "DELETE" ? "OLD" : "NEW";
        // RAISE(ABORT) fails the statement with "refused", which the commands append after their
        // own message.
        const std::string trigger = "CREATE TRIGGER refuse_" + key + "_" + when + " BEFORE " + when +
                                    " ON tarvo_settings WHEN " + row + ".key = '" + key +
                                    "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        conn.execute(trigger.c_str());
    }
}

// Each case uses a fresh shop and checks that the answer carries the message, every setting is
// unchanged, and the window title is unchanged.
TEST(Settings, FailedWritesAnswerTheirMessageAndChangeNothing) {
    struct WriteCase {
        const char* name;
        const char* refused_key;
        const char* command;
        json args;
        std::string want;
    };
    // Refusing a single key of the invoice details makes the whole call fail, and the snapshot
    // shows no other detail kept its new value.
    const WriteCase cases[] = {
        {"first-run setup", "setup_done", "finish_setup", json::object(), "error: ذخیره تنظیمات اولیه ناموفق بود: refused"},
        {"business name", "tarvo_name", "set_tarvo_name", {{"name", "گاراژ"}}, "error: ذخیره نام برنامه ناموفق بود: refused"},
        {"currency unit", "currency_unit", "set_currency_unit", {{"unit", "rial"}}, "error: ذخیره واحد پول ناموفق بود: refused"},
        {"second invoice detail", "shop_address", "set_invoice_details", {{"phone", "021"}, {"address", "x"}, {"note", "y"}},
         "error: ذخیره مشخصات فاکتور ناموفق بود: refused"},
        {"backup folder", "backup_destination", "set_backup_destination", {{"destination", "/srv"}},
         "error: ذخیره مقصد پشتیبان ناموفق بود: refused"},
        {"new passcode", "settings_password_hash", "set_settings_password", {{"newPassword", "123456"}},
         "error: ذخیره رمز عبور ناموفق بود: refused"},
    };
    for (const auto& c : cases) {
        Shop shop;
        // The title is preset so a failed name change can be seen to leave it alone.
        shop.shell.set_main_window_title("before");
        auto conn = shop.connect();
        // One string of every key=value pair serves as the before-and-after snapshot.
        const std::string before = scalar(conn, "SELECT group_concat(key || '=' || value, ';') FROM tarvo_settings");
        refuse_writes_of(conn, c.refused_key);
        EXPECT_EQ(answer(shop, c.command, c.args), c.want) << c.name;
        EXPECT_EQ(scalar(conn, "SELECT group_concat(key || '=' || value, ';') FROM tarvo_settings"), before) << c.name;
        EXPECT_EQ(shop.shell.title(), "before") << c.name;
    }
}

// Removal reports its own failure message, and the passcode still verifies afterwards.
TEST(Passcode, FailedRemovalKeepsThePasscode) {
    Shop shop;
    ASSERT_EQ(answer(shop, "set_settings_password", {{"newPassword", "123456"}}), "null");
    auto conn = shop.connect();
    refuse_writes_of(conn, "settings_password_hash");
    EXPECT_EQ(answer(shop, "set_settings_password", {{"currentPassword", "123456"}, {"newPassword", nullptr}}),
              "error: حذف رمز عبور ناموفق بود: refused");
    EXPECT_EQ(answer(shop, "verify_settings_password", {{"password", "123456"}}), "true");
}

TEST(Maintenance, FailedResetDeletesNothing) {
    Shop shop;
    auto conn = shop.connect();
    // The trigger blocks deletes from invoices, partway through the reset.
    conn.execute("INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0);"
                 "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at)"
                 " VALUES (1, 'sale', 1, 1, 0, 5, 5, 0);"
                 "INSERT INTO transactions(kind, at, amount, account_id, invoice_id, created_at) VALUES ('receipt', 0, 5, 1, 1, 0);"
                 "INSERT INTO backup_history(destination, created_at, success, message) VALUES ('/b', 0, 1, 'ok');"
                 "CREATE TRIGGER refuse_invoice_deletes BEFORE DELETE ON invoices BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The reset fails with the trigger's message appended.
    EXPECT_EQ(answer(shop, "reset_database"), "error: پاک کردن دادههای پایگاه داده ناموفق بود: refused");
    // All three counts stay at 1, so the deletions made before the refused one were rolled back.
    EXPECT_EQ(scalar(conn, "SELECT (SELECT count(*) FROM transactions) || ',' || (SELECT count(*) FROM invoices) || ','"
                           " || (SELECT count(*) FROM backup_history)"),
              "1,1,1")
        << "the deletions before the failing one are rolled back";
    // With the trigger dropped the same reset succeeds, so the failure left no open transaction.
    conn.execute("DROP TRIGGER refuse_invoice_deletes");
    EXPECT_EQ(answer(shop, "reset_database"), "null") << "nothing is left behind by the failure";
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoices"), "0");
}

// A bad argument or an unknown command leaves the shop able to take the next call. The unit error
// quotes the value, unlike the passcode errors.
TEST(Maintenance, FailedCommandLeavesNothingBehind) {
    Shop shop;
    EXPECT_EQ(answer(shop, "set_currency_unit", {{"unit", 5}}),
              "error: invalid args `unit` for command `set_currency_unit`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(answer(shop, "set_currency_unit", {{"unit", "rial"}}), "null");
    EXPECT_EQ(answer(shop, "no_such_command"), "error: Command no_such_command not found");
}

}  // namespace
}  // namespace kilomark
