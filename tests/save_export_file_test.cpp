/*
 * Runs the save_export_file command through a test shop whose shell records each save-dialog
 * request and returns a preset answer, then checks what lands on disk. The content checks run in a
 * fixed order: size, then the format name, then the format's leading bytes, and a refusal always
 * comes before any dialog. Further tests check the dialog's proposed name, filter and folder, and
 * how the answer becomes a path. They also cover what stands under the chosen name, and show that
 * a write cut short by the file size limit leaves the old file whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "commands/export/export_format.h"
#include "files/replace_file.h"
#include "fixture_files.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Eight bytes that pass the pdf check; the table below shows the first five of them are already
// enough and four are not.
const Bytes kPdf = {'%', 'P', 'D', 'F', '-', '1', '.', '7'};
// Six bytes accepted as xlsx content; the table shows that four bytes differing from these in
// their third and fourth are refused.
const Bytes kXlsx = {0x50, 0x4B, 0x03, 0x04, 0x14, 0x00};

// The data vector goes into the JSON arguments as an array of numbers, which is how nlohmann
// serialises a vector of bytes.
json save_args(const std::string& name, const std::string& format, const Bytes& data) {
    return {{"fileName", name}, {"format", format}, {"data", data}};
}

// Binary mode writes the text byte for byte; the temporary stream is flushed and closed at the end
// of the statement, before the caller reads or changes the file.
void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Each case gets a fresh shop so save_requests counts only that case's dialogs; an empty format
// with empty content gets the format refusal, so the format name is judged before the content.
TEST(SaveExportFile, SizeThenFormatThenSignature) {
    struct Case {
        const char* name;
        const char* format;
        Bytes data;
        std::string want;  // the refusal; empty when the dialog is shown
    };
    // Format names are matched exactly: capitals, or another spelling of the jpg name, get the
    // format refusal whatever the bytes are.
    const Case cases[] = {
        {"pdf with its five leading bytes only", "pdf", {'%', 'P', 'D', 'F', '-'}, ""},
        {"pdf missing the dash", "pdf", {'%', 'P', 'D', 'F'}, "فایل خروجی سالم نیست"},
        {"jpg of an image", "jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, ""},
        {"jpg cut after two bytes", "jpg", {0xFF, 0xD8}, "فایل خروجی سالم نیست"},
        {"xlsx of a zip entry", "xlsx", kXlsx, ""},
        {"xlsx of an empty zip", "xlsx", {0x50, 0x4B, 0x05, 0x06}, "فایل خروجی سالم نیست"},
        {"signature of another format", "xlsx", kPdf, "فایل خروجی سالم نیست"},
        {"format in capitals", "XLSX", kXlsx, "قالب خروجی نامعتبر است"},
        {"format of another name", "jpeg", {0xFF, 0xD8, 0xFF}, "قالب خروجی نامعتبر است"},
        {"empty format before empty content", "", {}, "قالب خروجی نامعتبر است"},
        {"empty content", "pdf", {}, "فایل خروجی سالم نیست"},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        // No save_answer is set, so content that passes reaches a dialog that answers nothing and
        // the command returns null.
        const auto outcome = shop.call("save_export_file", save_args("report", c.format, c.data));
        if (c.want.empty()) {
            EXPECT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
            EXPECT_EQ(outcome.json, "null") << c.name << ": the dialog was cancelled";
            EXPECT_EQ(shop.shell.save_requests.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(outcome.error, c.want) << c.name;
            EXPECT_TRUE(shop.shell.save_requests.empty()) << c.name << ": no dialog after a refusal";
        }
    }
}

// The size check is placed before the format check: one byte over the limit with the format in
// capitals gets the size refusal, not the format one.
TEST(SaveExportFile, SizeLimitIsSixtyFourMebibytes) {
    // A buffer exactly export_size_limit long, zero-filled, with the pdf signature over its first
    // bytes, is the largest accepted.
    Bytes data(export_size_limit, 0);
    std::copy(kPdf.begin(), kPdf.end(), data.begin());
    EXPECT_EQ(check_export_content("pdf", data).name, "pdf");
    data.push_back(0);
    try {
        check_export_content("PDF", data);
        // Reached only if check_export_content returned without throwing a CommandError.
        ADD_FAILURE() << "one byte over the limit was accepted";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "فایل خروجی بیش از اندازه بزرگ است") << "the size is checked before the format";
    }
}

// Every case saves as pdf, so the proposal is the cleaned stem plus ".pdf", with "invoice" when
// nothing is left. The cases fix the order: forbidden and control characters are dropped first (90
// stars then 81 b's keep 80 b's), then the name is cut to 80, then spaces and full stops are
// trimmed at both ends (80 spaces then "x" cut to 80 spaces, trimmed to nothing). A tab is dropped
// but an inner space stays.
TEST(SaveExportFile, ProposesACleanedNameWithTheFormatsFilter) {
    struct Case {
        const char* name;
        std::string file_name;
        std::string want;
    };
    const Case cases[] = {
        {"empty name", "", "invoice.pdf"},
        {"only full stops", "...", "invoice.pdf"},
        {"only spaces", "   ", "invoice.pdf"},
        {"spaces and full stops around", "  ..report..  ", "report.pdf"},
        {"forbidden characters dropped", "a/b:c*d", "abcd.pdf"},
        {"all nine forbidden characters", "x/\\:*?\"<>|y", "xy.pdf"},
        {"a tab is dropped, not a space", "Jan\treport", "Janreport.pdf"},
        {"controls of the second range", "a\u0085b\u009fc", "abc.pdf"},
        {"the name is the stem", "report.pdf", "report.pdf.pdf"},
        {"no-break and ideographic spaces trimmed", "\u00a0فاکتور ۱۲\u3000", "فاکتور ۱۲.pdf"},
        {"first 80 characters kept", std::string(100, 'a'), std::string(80, 'a') + ".pdf"},
        {"80 spaces push the letter out", std::string(80, ' ') + "x", "invoice.pdf"},
        {"the 80 count after dropping", std::string(90, '*') + std::string(81, 'b'), std::string(80, 'b') + ".pdf"},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        const auto outcome = shop.call("save_export_file", save_args(c.file_name, "pdf", kPdf));
        ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
        ASSERT_EQ(shop.shell.save_requests.size(), 1u) << c.name;
        EXPECT_EQ(shop.shell.save_requests[0].default_name, c.want) << c.name;
    }

    // A separate shop checks the xlsx dialog's other fields: one filter carrying only the format's
    // extension, an empty title and no default folder on a first showing.
    testing::Shop shop;
    shop.call("save_export_file", save_args("book", "xlsx", kXlsx));
    const auto& request = shop.shell.save_requests.at(0);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "فایل اکسل");
    EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"xlsx"});
    EXPECT_EQ(request.title, "");
    EXPECT_TRUE(request.default_folder.empty());
}

// The extension is recognised in any case and added only when the answer's last full stop is not
// followed by it. ".xlsx" alone counts as having no extension, and "report." gains ".xlsx" after
// its full stop. A local file URL is percent-decoded; another host or scheme is refused with
// nothing written.
TEST(SaveExportFile, WritesWhereTheUserChose) {
    struct Case {
        const char* name;
        std::string answer;  // relative to the folder, or a URL when it has a scheme
        std::string written;  // the file expected in the folder; empty for a refusal
        std::string error;
    };
    const Case cases[] = {
        {"extension in capitals kept", "report.XLSX", "report.XLSX", ""},
        {"another extension gets one added", "report.txt", "report.txt.xlsx", ""},
        {"no extension", "report", "report.xlsx", ""},
        {"a leading full stop is no extension", ".xlsx", ".xlsx.xlsx", ""},
        {"a trailing full stop is an empty extension", "report.", "report..xlsx", ""},
        {"a local file URL", "file://{folder}/from%20url.xlsx", "from url.xlsx", ""},
        {"a file URL of another machine", "file://elsewhere/share/report.xlsx", "", "مسیر انتخابشده قابل استفاده نیست"},
        {"another scheme", "sftp://elsewhere/report.xlsx", "", "مسیر انتخابشده قابل استفاده نیست"},
    };
    for (const Case& c : cases) {
        testing::TempFolder folder;
        testing::Shop shop;
        std::string answer = c.answer;
        // 8 is the length of "{folder}", which is replaced by the temporary folder's path so the
        // file URL points into it.
        if (const auto at = answer.find("{folder}"); at != std::string::npos) answer.replace(at, 8, folder.path().string());
        // An answer containing a scheme is handed over as it stands; any other is joined to the
        // folder.
        shop.shell.save_answer = answer.find("://") == std::string::npos ? folder.path() / answer : fs::path(answer);

        const auto outcome = shop.call("save_export_file", save_args("report", "xlsx", kXlsx));
        if (c.written.empty()) {
            EXPECT_EQ(outcome.error, c.error) << c.name;
            EXPECT_TRUE(fs::is_empty(folder.path())) << c.name;
            continue;
        }
        ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
        const fs::path written = folder.path() / c.written;
        // The command answers with the final path as a JSON string.
        EXPECT_EQ(outcome.value(), json(written.string())) << c.name;
        EXPECT_EQ(testing::read_text_file(written), std::string(kXlsx.begin(), kXlsx.end())) << c.name;
        // Exactly one entry, so no temporary file is left beside the written one.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << c.name;
    }
}

// No save_answer is set, so the dialog answers nothing and the command returns null.
TEST(SaveExportFile, CancelledDialogWritesNothing) {
    testing::TempFolder folder;
    testing::Shop shop;
    const auto outcome = shop.call("save_export_file", save_args("report", "pdf", kPdf));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.json, "null");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// An answer naming an existing file counts as confirmed by the dialog, so that file is replaced;
// its permission bits (0640 here) carry over to the new content.
TEST(SaveExportFile, ReplacesTheFileTheUserConfirmed) {
    testing::TempFolder folder;
    testing::Shop shop;
    const fs::path chosen = folder.path() / "report.pdf";
    write_text(chosen, "last month");
    fs::permissions(chosen, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    shop.shell.save_answer = chosen;

    const auto outcome = shop.call("save_export_file", save_args("report", "pdf", kPdf));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(testing::read_text_file(chosen), std::string(kPdf.begin(), kPdf.end()));
    EXPECT_EQ(fs::status(chosen).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "no file left over";
}

// The user typed "report"; the extension makes it "report.pdf", which exists and which the dialog never
// asked about. The dialog is shown again with that name; a second unconfirmed answer is refused.
TEST(SaveExportFile, AsksAgainBeforeReplacingAFileTheUserDidNotPick) {
    testing::TempFolder folder;
    testing::Shop shop;
    const fs::path existing = folder.path() / "report.pdf";
    write_text(existing, "keep me");
    // The answer has no extension, so the command adds ".pdf" and meets the existing file that the
    // dialog never confirmed.
    shop.shell.save_answer = folder.path() / "report";

    const auto outcome = shop.call("save_export_file", save_args("invoice 12", "pdf", kPdf));
    EXPECT_EQ(outcome.error, "فایل «report.pdf» از قبل وجود دارد؛ نام دیگری انتخاب کنید");
    // The shell answers the same path both times; the second request proposes "report.pdf" in the
    // folder of the first answer.
    ASSERT_EQ(shop.shell.save_requests.size(), 2u);
    EXPECT_EQ(shop.shell.save_requests[0].default_name, "invoice 12.pdf");
    EXPECT_EQ(shop.shell.save_requests[1].default_name, "report.pdf");
    EXPECT_EQ(shop.shell.save_requests[1].default_folder, folder.path());
    EXPECT_EQ(testing::read_text_file(existing), "keep me");
    // Neither the name as typed nor the existing file is written.
    EXPECT_FALSE(fs::exists(folder.path() / "report"));
}

// A write that fails half way (here: the file size limit of the process) leaves the old file whole and
// no temporary file behind.
TEST(SaveExportFile, FailedWriteKeepsTheExistingFile) {
    testing::TempFolder folder;
    testing::Shop shop;
    const fs::path chosen = folder.path() / "book.xlsx";
    write_text(chosen, "the old workbook");
    shop.shell.save_answer = chosen;
    // 64 KiB of spaces, far over the 4096-byte soft limit set below, so the write fails part way.
    Bytes data(64 * 1024, 0x20);
    std::copy(kXlsx.begin(), kXlsx.end(), data.begin());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, crossing the limit makes the write fail with an error instead of
    // ending the test process; the limit and the handler are put back right after the call.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto outcome = shop.call("save_export_file", save_args("book", "xlsx", data));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    // The expected refusal is the message the command gives when a write runs out of room.
    EXPECT_EQ(outcome.error, "ذخیره فایل ناموفق بود: دیسک پر است؛ کمی از فضای دیسک را خالی کنید و دوباره امتحان کنید");
    EXPECT_EQ(testing::read_text_file(chosen), "the old workbook");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// What already stands under the chosen name. A symbolic link is itself replaced and the file it names is
// never written (a link planted in the export folder cannot turn an export into a write elsewhere); what
// is not a regular file is refused and left as it was. Every refusal is Persian from end to end.
TEST(SaveExportFile, WhatStandsUnderTheChosenName) {
    // The xlsx bytes as text, to compare with whatever ends up under the chosen name.
    const std::string written(kXlsx.begin(), kXlsx.end());
    struct Case {
        const char* name;
        const char* chosen;  // in the folder
        // Sets up what stands under the chosen name before the command runs.
        std::function<void(const fs::path& folder, const fs::path& chosen)> make;
        std::string error;  // empty: the content replaces what was there, as a regular file
        // Checks what the case must leave untouched, such as a link's target; null when nothing
        // more is to be checked.
        std::function<void(const fs::path& folder, const fs::path& chosen)> check_left;
    };
    // The link target, one folder down, so the links point outside the chosen name's own entry.
    const auto elsewhere = [](const fs::path& folder) { return folder / "elsewhere" / "book.xlsx"; };
    // The three link cases succeed with the link itself replaced by a regular file. The pipe and
    // the folder are refused and stay as they were. A missing folder, or a file in the middle of
    // the path, gives its own refusal.
    const Case cases[] = {
        {"a link to a file", "book.xlsx", [&](auto& folder, auto& chosen) {
             fs::create_directory(folder / "elsewhere");
             write_text(elsewhere(folder), "the owner's other file");
             fs::create_symlink(elsewhere(folder), chosen);
         }, "", [&](auto& folder, auto&) { EXPECT_EQ(testing::read_text_file(elsewhere(folder)), "the owner's other file"); }},
        {"a link to a file not made yet", "book.xlsx", [&](auto& folder, auto& chosen) {
             fs::create_directory(folder / "elsewhere");
             fs::create_symlink(elsewhere(folder), chosen);
         }, "", [&](auto& folder, auto&) { EXPECT_FALSE(fs::exists(elsewhere(folder))); }},
        {"a link to a folder", "book.xlsx", [&](auto& folder, auto& chosen) {
             fs::create_directory(folder / "elsewhere");
             fs::create_directory_symlink(folder / "elsewhere", chosen);
         }, "", [&](auto& folder, auto&) { EXPECT_TRUE(fs::is_empty(folder / "elsewhere")); }},
        {"a named pipe", "book.xlsx", [](auto&, auto& chosen) { ASSERT_EQ(::mkfifo(chosen.c_str(), 0644), 0); },
         "ذخیره فایل ناموفق بود: نام انتخابشده فایل معمولی نیست؛ نام دیگری انتخاب کنید",
         [](auto&, auto& chosen) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(chosen))); }},
        {"a folder", "book.xlsx", [](auto&, auto& chosen) { fs::create_directory(chosen); },
         "ذخیره فایل ناموفق بود: نام انتخابشده یک پوشه است؛ نام یک فایل را انتخاب کنید",
         [](auto&, auto& chosen) { EXPECT_TRUE(fs::is_empty(chosen)); }},
        {"a folder that is not there", "gone/book.xlsx", [](auto&, auto&) {}, "ذخیره فایل ناموفق بود: پوشه انتخابشده وجود ندارد", nullptr},
        {"a path through a file", "plain/book.xlsx", [](auto& folder, auto&) { write_text(folder / "plain", "a file, not a folder"); },
         "ذخیره فایل ناموفق بود: بخشی از مسیر انتخابشده پوشه نیست", nullptr},
    };
    for (const Case& c : cases) {
        testing::TempFolder folder;
        testing::Shop shop;
        const fs::path chosen = folder.path() / c.chosen;
        // make runs before the answer is set, so the dialog's answer names what make created.
        c.make(folder.path(), chosen);
        shop.shell.save_answer = chosen;

        const auto outcome = shop.call("save_export_file", save_args("book", "xlsx", kXlsx));
        if (c.error.empty()) {
            ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
            EXPECT_EQ(outcome.value(), json(chosen.string())) << c.name;
            // symlink_status does not follow a link, so this sees the entry under the name itself,
            // not a link's target.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(chosen))) << c.name << ": the link itself replaced";
            EXPECT_EQ(testing::read_text_file(chosen), written) << c.name;
        } else {
            EXPECT_EQ(outcome.error, c.error) << c.name;
            // No Latin letter may appear, so an English system error text cannot leak into the
            // refusal.
            EXPECT_EQ(outcome.error.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << c.name << ": " << outcome.error;
        }
        if (c.check_left) c.check_left(folder.path(), chosen);
        // The search is recursive, so a temporary file left inside "elsewhere" or inside a refused
        // folder is also caught.
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << c.name << ": " << entry.path();
        }
    }
}

// A process killed in the middle of writing (here by the file size limit, whose signal ends it) leaves
// the old file whole: never a cut-off file under the name the user chose.
TEST(SaveExportFile, KillDuringTheWriteKeepsTheExistingFile) {
    testing::TempFolder folder;
    const fs::path chosen = folder.path() / "book.xlsx";
    write_text(chosen, "the old workbook");
    // 256 KiB, four times the 64 KiB limit set in the child, so the write must cross it.
    Bytes data(256 * 1024, 0x20);
    std::copy(kXlsx.begin(), kXlsx.end(), data.begin());

    // The write runs in a child process so that the kill ends the child alone, and the parent can
    // then inspect the file.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With the default action, crossing the limit ends the child by the signal instead of
        // failing the write.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{.rlim_cur = 64 * 1024, .rlim_max = RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            replace_file(chosen, data);
        } catch (...) {
        }
        // If replace_file returns or throws, the child exits normally, and the signal check below
        // fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only a death by SIGXFSZ shows the write was cut off part way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut off by a kill";
    EXPECT_EQ(testing::read_text_file(chosen), "the old workbook");
}

}  // namespace
}  // namespace kilomark
