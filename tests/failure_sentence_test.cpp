#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/command_error.h"
#include "base/failure_kind.h"
#include "damaged_shop.h"
#include "shop_steps.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFull = "دیسک پر است؛ کمی از فضای دیسک را خالی کنید و دوباره امتحان کنید";
constexpr const char* kReadOnly = "فایل یا دیسک فقط خواندنی است و نمیتوان در آن نوشت";
constexpr const char* kNoPermission = "برنامه اجازه دسترسی به این فایل یا پوشه را ندارد";
constexpr const char* kDamaged = "فایل پایگاه داده آسیب دیده است و خوانده نمیشود";
constexpr const char* kHeldElsewhere = "فایل پایگاه داده در دست برنامه دیگری است؛ آن برنامه را ببندید و دوباره امتحان کنید";

// What a command built from a failure inside its catch block answers the page.
template <typename Cause>
std::string answered(const std::string& message, const Cause& cause) {
    try {
        throw cause;
    } catch (const std::exception& e) {
        return explained_failure(CommandError(format_db_error(message, e)));
    }
}

TEST(FailureSentence, EachCodeGetsItsSentenceBeforeTheSystemText) {
    struct Case {
        const char* name;
        int code;
        int system_errno;
        const char* text;
        std::string want;  // after "ذخیره ناموفق بود: "
    };
    const Case cases[] = {
        {"full", SQLITE_FULL, ENOSPC, "database or disk is full", std::string(kFull) + " (پایگاه داده یا دیسک پر است)"},
        {"write past the size limit", SQLITE_IOERR_WRITE, EFBIG, "disk I/O error", std::string(kFull) + " (خواندن یا نوشتن دیسک ناموفق بود)"},
        {"write on a full disk", SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", std::string(kFull) + " (خواندن یا نوشتن دیسک ناموفق بود)"},
        {"read-only file", SQLITE_READONLY, 0, "attempt to write a readonly database",
         std::string(kReadOnly) + " (پایگاه داده فقط خواندنی است)"},
        {"read-only disk", SQLITE_CANTOPEN, EROFS, "unable to open database file", std::string(kReadOnly) + " (فایل پایگاه داده باز نشد)"},
        {"folder without access", SQLITE_CANTOPEN, EACCES, "unable to open database file",
         std::string(kNoPermission) + " (فایل پایگاه داده باز نشد)"},
        {"damaged page", SQLITE_CORRUPT, 0, "database disk image is malformed",
         std::string(kDamaged) + " (ساختار فایل پایگاه داده به هم ریخته است)"},
        {"damaged index", SQLITE_CORRUPT_INDEX, 0, "database disk image is malformed",
         std::string(kDamaged) + " (ساختار فایل پایگاه داده به هم ریخته است)"},
        {"not a database", SQLITE_NOTADB, 0, "file is not a database", std::string(kDamaged) + " (فایل، پایگاه داده نیست)"},
        {"locked by another program", SQLITE_BUSY, 0, "database is locked", std::string(kHeldElsewhere) + " (پایگاه داده قفل است)"},
        {"locked while reading", SQLITE_BUSY_SNAPSHOT, 0, "database is locked", std::string(kHeldElsewhere) + " (پایگاه داده قفل است)"},
        {"constraint", SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: t.a", "UNIQUE constraint failed: t.a"},
        {"other I/O failure", SQLITE_IOERR_READ, EIO, "disk I/O error", "disk I/O error"},
        {"missing folder", SQLITE_CANTOPEN, ENOENT, "unable to open database file", "unable to open database file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answered("ذخیره ناموفق بود", SqliteError(c.code, c.text, c.system_errno)), "ذخیره ناموفق بود: " + c.want)
            << c.name;
    }
}

TEST(FailureSentence, SystemErrorsAndBareFailures) {
    const std::system_error no_space(ENOSPC, std::generic_category());
    EXPECT_EQ(answered("ذخیره فایل ناموفق بود", no_space),
              std::string("ذخیره فایل ناموفق بود: ") + kFull + " (فضای خالی روی دیسک نمانده است)");
    EXPECT_EQ(explained_failure(std::system_error(EACCES, std::generic_category())),
              std::string(kNoPermission) + " (اجازه دسترسی داده نشد)");
    EXPECT_EQ(explained_failure(SqliteError(SQLITE_CORRUPT, "database disk image is malformed")),
              std::string(kDamaged) + " (ساختار فایل پایگاه داده به هم ریخته است)");
    // A sentence of the command's own that does not repeat the system text keeps it whole.
    try {
        throw SqliteError(SQLITE_FULL, "database or disk is full");
    } catch (const SqliteError&) {
        EXPECT_EQ(explained_failure(CommandError("ساخت پشتیبان ناموفق بود")), std::string("ساخت پشتیبان ناموفق بود؛ ") + kFull);
    }
    // A failed backup recorded in the history, or kept in memory when the history's file is full,
    // reads as the page's answer does.
    EXPECT_EQ(answered("ثبت سابقه پشتیبان ناموفق بود", SqliteError(SQLITE_FULL, "database or disk is full")),
              std::string("ثبت سابقه پشتیبان ناموفق بود: ") + kFull + " (پایگاه داده یا دیسک پر است)");
    // The system's words inside the command's own text are said in Persian there too.
    try {
        throw SqliteError(SQLITE_CORRUPT, "database disk image is malformed");
    } catch (const SqliteError& e) {
        EXPECT_EQ(explained_failure(CommandError(std::string("نسخه نوشته شده یکی نیست (") + e.what() + ")")),
                  std::string("نسخه نوشته شده یکی نیست (ساختار فایل پایگاه داده به هم ریخته است)؛ ") + kDamaged);
    }
    // Outside a catch block there is no cause, and the text stays as it is.
    EXPECT_EQ(explained_failure(CommandError("نام کالا را وارد کنید")), "نام کالا را وارد کنید");
}

// A list read on a shop file with damaged pages is refused with the damage sentence, never answered as
// an empty list.
TEST(FailureSentence, DamagedShopFileIsReportedByTheLists) {
    testing::Shop shop;
    testing::damage_product_pages(shop);
    const auto outcome = shop.call("list_products");
    ASSERT_FALSE(outcome.ok) << outcome.json;
    EXPECT_NE(outcome.error.find(kDamaged), std::string::npos) << outcome.error;
}

// A real full disk: a small tmpfs, mounted in a mount namespace of this test's own process (so nothing
// outside it sees the mount), filled to the last block.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk_.path().c_str(), "tmpfs", 0, "size=8m") != 0) {
            GTEST_SKIP() << "a full disk needs a small tmpfs, and mounting one is not permitted here";
        }
    }
    void TearDown() override { umount2(disk_.path().c_str(), MNT_DETACH); }
    const fs::path& disk() const { return disk_.path(); }
    // Writes a filler file until the disk refuses more.
    void fill() {
        std::ofstream filler(disk() / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    testing::TempFolder disk_;
};

TEST_F(FullDisk, EveryWriteIsRefusedWithTheFullDiskSentence) {
    testing::TempFolder outside;
    fs::create_directories(disk() / "shop");
    testing::Shop shop(disk() / "shop");
    testing::store_backup_destination(shop, (outside.path() / "backups").string());
    const auto backup = shop.call("run_backup_now");
    ASSERT_TRUE(backup.ok) << backup.error;
    testing::store_backup_destination(shop, (disk() / "backups").string());
    shop.shell.save_answer = disk() / "book.xlsx";
    std::vector<std::uint8_t> workbook(64 * 1024, 0x20);
    const std::uint8_t zip_entry[] = {0x50, 0x4B, 0x03, 0x04};
    std::copy(std::begin(zip_entry), std::end(zip_entry), workbook.begin());
    struct Case {
        const char* name;
        std::string command;
        json args;
    };
    const Case cases[] = {
        {"backup", "run_backup_now", json::object()},
        {"export", "save_export_file", {{"fileName", "book"}, {"format", "xlsx"}, {"data", workbook}}},
        {"restore", "restore_backup", {{"source", backup.value()["destination"]}}},
        {"sample shop", "open_sample", {{"fresh", true}}},
    };
    fill();
    // The log reuses the space it already holds, so saves go on until one needs more of the disk.
    testing::Outcome save;
    for (int i = 0; i < 5000 && (i == 0 || save.ok); ++i) {
        save = shop.call("save_product", json{{"input", {{"name", std::to_string(i) + std::string(190, 'x')}}}});
    }
    EXPECT_NE(save.error.find(kFull), std::string::npos) << "save: " << save.error << save.json;
    for (const Case& c : cases) {
        const auto outcome = shop.call(c.command, c.args);
        EXPECT_NE(outcome.error.find(kFull), std::string::npos) << c.name << ": " << outcome.error << outcome.json;
    }
    EXPECT_FALSE(fs::exists(shop.folder() / "sample-building.db")) << "a failed sample build leaves its file";
    EXPECT_FALSE(fs::exists(shop.folder() / "sample.db"));
}

}  // namespace
}  // namespace kilomark
