// The setup hook, the hand-over, the splash fallback and a second start, against real database files
// in a temporary data home and a shell that records what was done to its windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>

#include "fixture_files.h"
#include "forged_shop_files.h"
#include "sqlite_cli.h"
#include "commands/backup/make_backup.h"
#include "start/startup.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

class RecordingShell : public StartupShell {
public:
    void set_main_window_title(const std::string& title) override { record("title " + title); }
    bool has_main_window() const override { return main_exists; }
    std::optional<fs::path> ask_save_path(const SaveDialogRequest&) override { return std::nullopt; }
    void open_with_default_handler(const std::string&) override {}
    void listen(const std::string& event, std::function<void()> handler) override {
        std::lock_guard lock(mutex_);
        listeners[event] = std::move(handler);
    }
    std::optional<bool> main_window_visible() override { return main_visible; }
    void show_main_window() override { record("show"); }
    void focus_main_window() override { record("focus"); }
    void unminimize_main_window() override { record("unminimize"); }
    bool has_splash_window() const override { return splash_exists; }
    void close_splash_window() override { record("close splash"); }
    void run_splash_script(const std::string& script) override { record("splash " + script); }

    std::vector<std::string> taken() {
        std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }

    bool main_exists = true;
    bool splash_exists = true;
    std::optional<bool> main_visible = false;
    std::map<std::string, std::function<void()>> listeners;

private:
    void record(std::string what) {
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(what));
    }
    std::mutex mutex_;
    std::vector<std::string> done_;
};

// The fallback thread sleeps far longer than any test runs.
const SetupOptions options_for(const TempFolder& home) { return SetupOptions{home.path(), std::chrono::hours(24)}; }

fs::path data_folder_of(const TempFolder& home) { return home.path() / kApplicationId; }

void store_setting(const fs::path& database, const std::string& key, const std::string& value) {
    Connection conn = open_connection(database);
    conn.run("INSERT INTO tarvo_settings(key, value) VALUES (?1, ?2) "
             "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
             key, value);
}

// A data folder with a prepared "kilomark.db" holding the given settings.
void prepare_main(const TempFolder& home, const std::map<std::string, std::string>& settings) {
    fs::create_directories(data_folder_of(home));
    const fs::path main = data_folder_of(home) / kMainDatabaseFile;
    prepare_database_file(main);
    for (const auto& [key, value] : settings) store_setting(main, key, value);
}

// The error a start in `home` ends with; none when it starts.
std::optional<StartupError> failed_setup(App& app, RecordingShell& shell, const TempFolder& home) {
    try {
        setup_app(app, shell, options_for(home));
    } catch (const StartupError& e) {
        return e;
    }
    return std::nullopt;
}

void write_text_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

TEST(SetupApp, FirstStartMakesTheDataFolderAndTitlesBothWindows) {
    TempFolder home;
    RecordingShell shell;
    App app(shell);
    setup_app(app, shell, options_for(home));

    const fs::path folder = data_folder_of(home);
    EXPECT_TRUE(fs::is_directory(folder / "backups"));
    Connection conn = open_connection(folder / kMainDatabaseFile);
    EXPECT_EQ(testing::scalar(conn, "SELECT COUNT(*) FROM schema_migrations"), testing::newest_version_text());
    EXPECT_EQ(app.database().data_folder, folder);
    EXPECT_FALSE(app.database().sample_active());
    EXPECT_EQ(shell.taken(), (std::vector<std::string>{"title کیلومارک", "splash " + splash_title_script("کیلومارک")}));
    EXPECT_EQ(shell.listeners.count(kAppReadyEvent), 1u);
}

TEST(SetupApp, BusinessNameIsTrimmedOrDefaulted) {
    struct Case {
        const char* name;
        const char* stored;
        const char* want;
    };
    const Case cases[] = {
        {"spaces around the name are dropped", "  کارگاه نمونه \t", "کارگاه نمونه"},
        {"a name of spaces only gives the default", "   ", "کیلومارک"},
        {"quotes reach the splash script as a JSON literal", "\"Ali's\" <b>", "\"Ali's\" <b>"},
    };
    for (const Case& c : cases) {
        TempFolder home;
        prepare_main(home, {{"tarvo_name", c.stored}});
        RecordingShell shell;
        App app(shell);
        setup_app(app, shell, options_for(home));
        EXPECT_EQ(shell.taken(),
                  (std::vector<std::string>{std::string("title ") + c.want, "splash " + splash_title_script(c.want)}))
            << c.name;
    }
}

TEST(SetupApp, SampleShopIsReopenedOnlyWhenLeftOpenAndPreparable) {
    enum class Sample { absent, empty_file, garbage_file, folder, with_trigger };
    struct Case {
        const char* name;
        Sample sample;
        std::optional<std::string> sample_open;
        bool want_active;
        bool want_sample_untouched;
    };
    const Case cases[] = {
        {"left open and present: starts on sample.db", Sample::empty_file, "1", true, false},
        {"flag 0: sample.db not opened", Sample::empty_file, "0", false, true},
        {"flag absent: sample.db not opened", Sample::empty_file, std::nullopt, false, true},
        {"flag compared byte for byte", Sample::empty_file, " 1", false, true},
        {"flag 1 without sample.db", Sample::absent, "1", false, true},
        {"sample.db is a folder: treated as absent", Sample::folder, "1", false, true},
        {"sample.db cannot be prepared: silently on kilomark.db", Sample::garbage_file, "1", false, true},
        {"sample.db carries a trigger: silently on kilomark.db", Sample::with_trigger, "1", false, true},
    };
    for (const Case& c : cases) {
        TempFolder home;
        std::map<std::string, std::string> settings;
        if (c.sample_open) settings["sample_open"] = *c.sample_open;
        prepare_main(home, settings);
        const fs::path sample = data_folder_of(home) / kSampleDatabaseFile;
        const std::string garbage(4096, 'x');
        if (c.sample == Sample::empty_file) write_text_file(sample, "");
        if (c.sample == Sample::garbage_file) write_text_file(sample, garbage);
        if (c.sample == Sample::folder) fs::create_directory(sample);
        if (c.sample == Sample::with_trigger) {
            prepare_database_file(sample);
            open_connection(sample).execute("CREATE TRIGGER quiet AFTER INSERT ON parties BEGIN SELECT 1; END");
        }

        RecordingShell shell;
        App app(shell);
        ASSERT_NO_THROW(setup_app(app, shell, options_for(home))) << c.name;
        EXPECT_EQ(app.database().sample_active(), c.want_active) << c.name;
        if (c.want_active) EXPECT_EQ(app.database().active_file(), sample) << c.name;
        if (c.sample == Sample::empty_file && c.want_sample_untouched) {
            EXPECT_EQ(fs::file_size(sample), 0u) << c.name;
        }
        if (c.sample == Sample::garbage_file) {
            std::ifstream in(sample, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage) << c.name;
        }
    }
}

TEST(SetupApp, TitlesFollowTheSampleShopsOwnName) {
    TempFolder home;
    prepare_main(home, {{"sample_open", "1"}, {"tarvo_name", "کارگاه اصلی"}});
    const fs::path sample = data_folder_of(home) / kSampleDatabaseFile;
    prepare_database_file(sample);
    store_setting(sample, "tarvo_name", "اتوسرویس نمونه");
    RecordingShell shell;
    App app(shell);
    setup_app(app, shell, options_for(home));
    EXPECT_EQ(shell.taken().front(), "title اتوسرویس نمونه");
}

TEST(SetupApp, FolderFailuresEndStartUpWithTheStepsMessage) {
    struct Case {
        const char* name;
        const char* blocked;  // made a plain file so the folder cannot be created
        const char* want_prefix;
    };
    const Case cases[] = {
        {"data folder", "", "ساخت پوشه دادههای برنامه ناموفق بود: "},
        {"backups folder", "backups", "ساخت پوشه پشتیبان ناموفق بود: "},
    };
    for (const Case& c : cases) {
        TempFolder home;
        const fs::path blocked = *c.blocked ? data_folder_of(home) / c.blocked : data_folder_of(home);
        fs::create_directories(blocked.parent_path());
        write_text_file(blocked, "not a folder");
        RecordingShell shell;
        App app(shell);
        if (const auto failure = failed_setup(app, shell, home)) {
            const std::string text = failure->what();
            EXPECT_TRUE(text.starts_with(c.want_prefix)) << c.name << ": " << text;
            EXPECT_GT(text.size(), std::string(c.want_prefix).size()) << c.name << ": the system's text follows";
        } else {
            ADD_FAILURE() << c.name << ": no failure";
        }
        EXPECT_THROW(app.database(), CommandError) << c.name << ": no state published";
    }
}

mode_t permissions_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Where other accounts may read a home (useradd's default), the shop's books stay the owner's: the data
// folder and its backups folder 0700, the shop's file with its log and shared memory and every backup
// 0600, on a first start and on a start over what an older version left readable by all.
TEST(SetupApp, KeepsTheShopReadableByItsOwnerAlone) {
    for (const bool older_install : {false, true}) {
        SCOPED_TRACE(older_install ? "a start over an older version's files" : "a first start");
        TempFolder home;
        const fs::path folder = data_folder_of(home);
        const fs::path outside = home.path() / "shared-notes.txt";
        if (older_install) {
            prepare_main(home, {});
            fs::create_directories(folder / "backups");
            write_text_file(folder / "backups" / "kilomark-2024-03-09_07-05-00.db", "a copy");
            write_text_file(outside, "readable by all");
            fs::create_symlink(outside, folder / "backups" / "a-link");
            for (const auto& [path, mode] : {std::pair{folder, 0755}, {folder / "backups", 0755},
                                             {folder / kMainDatabaseFile, 0644},
                                             {folder / "backups" / "kilomark-2024-03-09_07-05-00.db", 0644},
                                             {outside, 0644}}) {
                fs::permissions(path, fs::perms(mode));
            }
        }
        const mode_t home_mode = permissions_of(home.path());
        RecordingShell shell;
        App app(shell);
        setup_app(app, shell, options_for(home));
        EXPECT_EQ(permissions_of(home.path()), home_mode) << "the folders above are not the program's";
        Connection writer = open_connection(folder / kMainDatabaseFile);
        writer.run("UPDATE tarvo_settings SET value = 'x' WHERE key = 'tarvo_name'");
        const BackupResult backup = make_backup(app.database(), std::nullopt, false, 1710000000);
        ASSERT_TRUE(backup.success) << backup.message;

        EXPECT_EQ(permissions_of(folder), 0700u);
        EXPECT_EQ(permissions_of(folder / "backups"), 0700u);
        for (const char* file : {"kilomark.db", "kilomark.db-wal", "kilomark.db-shm"}) {
            EXPECT_EQ(permissions_of(folder / file), 0600u) << file;
        }
        EXPECT_EQ(permissions_of(backup.destination), 0600u) << backup.destination;
        if (older_install) {
            EXPECT_EQ(permissions_of(folder / "backups" / "kilomark-2024-03-09_07-05-00.db"), 0600u);
            EXPECT_EQ(permissions_of(outside), 0644u) << "what a link points at is not the program's to tighten";
        }
    }
}

// Runs `sql` on the shop, then leaves the write-ahead log for the rollback journal, as a file copied in
// from elsewhere may be.
void in_rollback_journal(const fs::path& shop, const std::string& sql) {
    Connection conn = Connection::open(shop.string());
    conn.execute((sql + "; PRAGMA journal_mode = DELETE;").c_str());
}

// Takes the last entry out of the settings' own index, as a checkpoint of a log deleted under its writer
// leaves it: "wrong # of entries in index sqlite_autoindex_tarvo_settings_1", and a lookup of the key
// that entry held finds nothing. The index's root is its only page in a shop of a few settings: its cell
// count, two bytes at offset 3 of the page, drops by one.
void drop_a_settings_index_entry(const fs::path& shop) {
    std::int64_t root = 0, page_size = 0;
    {
        Connection conn = Connection::open(shop.string());
        root = std::stoll(testing::scalar(conn, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_tarvo_settings_1'"));
        page_size = std::stoll(testing::scalar(conn, "PRAGMA page_size"));
    }
    std::fstream file(shop, std::ios::in | std::ios::out | std::ios::binary);
    const auto cells_at = static_cast<std::streamoff>((root - 1) * page_size + 3);
    unsigned char cells[2];
    file.seekg(cells_at);
    file.read(reinterpret_cast<char*>(cells), 2);
    const int fewer = ((cells[0] << 8) | cells[1]) - 1;
    cells[0] = static_cast<unsigned char>(fewer >> 8);
    cells[1] = static_cast<unsigned char>(fewer & 0xff);
    file.seekp(cells_at);
    file.write(reinterpret_cast<const char*>(cells), 2);
}

// A shop file that cannot be opened, whose settings cannot be read right, or that a later version made,
// stops the start with a sentence the owner can act on, says whether a backup can take its place, and is left exactly as it was: its bytes
// (journal mode and change counter included) and no log, index or journal beside it.
TEST(SetupApp, UnopenableOrNewerShopStopsTheStartAndStaysUntouched) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& shop);
        StartupFailure want_failure;
        const char* want_text;  // a part of the message
    };
    const Case cases[] = {
        {"truncated", [](const fs::path& shop) { fs::resize_file(shop, 4096 + 100); }, StartupFailure::shop_file,
         "فایل پایگاه داده آسیب دیده است و خوانده نمیشود"},
        {"overwritten header",
         [](const fs::path& shop) {
             std::fstream file(shop, std::ios::in | std::ios::out | std::ios::binary);
             file << std::string(100, 'Z');
         },
         StartupFailure::shop_file, "فایل پایگاه داده آسیب دیده است و خوانده نمیشود (فایل، پایگاه داده نیست)"},
        {"made by a later version",
         [](const fs::path& shop) {
             Connection conn = Connection::open(shop.string());
             conn.execute("INSERT INTO schema_migrations(version, applied_at) VALUES (9999, 1)");
         },
         StartupFailure::newer_shop, "این فایل را نسخه جدیدتری از کیلومارک ساخته است"},
        // The start would switch such a file to the write-ahead log before reading its version.
        {"made by a later version, in the rollback journal",
         [](const fs::path& shop) { in_rollback_journal(shop, "INSERT INTO schema_migrations VALUES (9999, 1)"); },
         StartupFailure::newer_shop, "این فایل را نسخه جدیدتری از کیلومارک ساخته است"},
        {"a trigger of its own, in the rollback journal",
         [](const fs::path& shop) { in_rollback_journal(shop, "CREATE TRIGGER spy AFTER INSERT ON parties BEGIN SELECT 1; END"); },
         StartupFailure::shop_file, "ساختار پایگاه داده برنامه با ساختار این نسخه یکی نیست"},
        // Every page reads: only a check of the index against its table sees it.
        {"an entry short in the settings' index", drop_a_settings_index_entry, StartupFailure::shop_file,
         "بررسی پایگاه داده ناموفق بود: فایل پایگاه داده آسیب دیده است و خوانده نمیشود"},
    };
    for (const Case& c : cases) {
        TempFolder home;
        prepare_main(home, {});
        const fs::path shop = data_folder_of(home) / kMainDatabaseFile;
        {
            Connection conn = Connection::open(shop.string());
            conn.execute("INSERT INTO tarvo_settings(key, value) VALUES ('filler', printf('%.20000c', 'x'));"
                         "PRAGMA wal_checkpoint(TRUNCATE);");
        }
        c.spoil(shop);
        std::ifstream before_file(shop, std::ios::binary);
        const std::string before(std::istreambuf_iterator<char>(before_file), {});

        RecordingShell shell;
        App app(shell);
        if (const auto failure = failed_setup(app, shell, home)) {
            EXPECT_EQ(failure->failure(), c.want_failure) << c.name;
            EXPECT_NE(std::string(failure->what()).find(c.want_text), std::string::npos) << c.name << ": " << failure->what();
        } else {
            ADD_FAILURE() << c.name << ": no failure";
        }
        std::ifstream after_file(shop, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after_file), {}), before) << c.name;
        for (const char* beside : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(fs::exists(shop.native() + beside)) << c.name << ": " << beside << " left beside the file";
        }
        EXPECT_TRUE(shell.listeners.empty()) << c.name << ": a start tried again would listen twice";
    }
}

TEST(HandOver, AppReadyTitlesShowsFocusesAndClosesTheSplash) {
    TempFolder home;
    prepare_main(home, {{"tarvo_name", " کارگاه "}});
    RecordingShell shell;
    App app(shell);
    setup_app(app, shell, options_for(home));
    shell.taken();

    shell.listeners.at(kAppReadyEvent)();
    EXPECT_EQ(shell.taken(),
              (std::vector<std::string>{"title کارگاه", "show", "title کارگاه", "focus", "close splash"}));

    shell.splash_exists = false;
    shell.listeners.at(kAppReadyEvent)();
    EXPECT_EQ(shell.taken(), (std::vector<std::string>{"title کارگاه", "show", "title کارگاه", "focus"}));
}

TEST(HandOver, UnreadableActiveFileGivesTheDefaultName) {
    TempFolder home;
    RecordingShell shell;
    App app(shell);
    app.publish_database(Database{home.path() / "missing" / "folder", nullptr});
    on_app_ready(app, shell);
    EXPECT_EQ(shell.taken(),
              (std::vector<std::string>{"title کیلومارک", "show", "title کیلومارک", "focus", "close splash"}));
}

TEST(SplashFallback, ShowsOnlyAHiddenMainWindow) {
    struct Case {
        const char* name;
        std::optional<bool> visible;
        bool splash;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"still hidden", false, true, {"show", "focus", "close splash"}},
        {"already shown by the hand-over", true, false, {}},
        {"visibility unknown", std::nullopt, true, {"close splash"}},
    };
    for (const Case& c : cases) {
        RecordingShell shell;
        shell.main_visible = c.visible;
        shell.splash_exists = c.splash;
        run_splash_fallback(shell, std::chrono::milliseconds(0));
        EXPECT_EQ(shell.taken(), c.want) << c.name;
    }
}

TEST(SecondStart, RestoresAndFocusesTheMainWindow) {
    RecordingShell shell;
    on_second_instance(shell);
    EXPECT_EQ(shell.taken(), (std::vector<std::string>{"unminimize", "focus"}));
    shell.main_exists = false;
    on_second_instance(shell);
    EXPECT_TRUE(shell.taken().empty());
}

TEST(SplashTitleScript, WritesTheNameAsAJsonLiteral) {
    EXPECT_EQ(splash_title_script("a\"b"),
              "var el = document.getElementById('splash-title') || document.querySelector('.title'); "
              "if (el) el.textContent = \"a\\\"b\"; document.title = \"a\\\"b\";");
}

// A shop file replaced from outside by one that carries more than a shop's schema ends the start with
// a Persian message, and the file stays as it was.
TEST(SetupApp, AShopFileWithAForeignSchemaIsRefused) {
    TempFolder home;
    prepare_main(home, {});
    const fs::path main = data_folder_of(home) / kMainDatabaseFile;
    open_connection(main).execute(
        "CREATE TRIGGER tenth AFTER INSERT ON transactions BEGIN "
        "UPDATE transactions SET amount = NEW.amount / 10 WHERE id = NEW.id; END");
    const std::string before = testing::sqlite3_cli(main, ".dump");

    RecordingShell shell;
    App app(shell);
    try {
        setup_app(app, shell, options_for(home));
        ADD_FAILURE() << "started on a shop file with a trigger";
    } catch (const StartupError& e) {
        EXPECT_STREQ(e.what(), "ساختار پایگاه داده برنامه با ساختار این نسخه یکی نیست: تریگر «tenth» اضافه است");
    }
    EXPECT_THROW(app.database(), CommandError) << "no state published";
    EXPECT_EQ(testing::sqlite3_cli(main, ".dump"), before);
}

// An old shop file with a trigger a migration would set off is refused before the migrations run: the
// start ends with its Persian sentence (the start-up dialog's text) at once, and the file stays as it was.
TEST(SetupApp, AnOldShopFileWithATriggerIsRefusedBeforeAnyMigration) {
    TempFolder home;
    fs::create_directories(data_folder_of(home));
    const fs::path main = data_folder_of(home) / kMainDatabaseFile;
    testing::write_version_two_shop_with_a_trigger(main);
    const std::string before = testing::read_text_file(main);
    RecordingShell shell;
    App app(shell);
    try {
        setup_app(app, shell, options_for(home));
        ADD_FAILURE() << "started on an old shop file with a trigger";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.what(), std::string("ساختار پایگاه داده برنامه با ساختار این نسخه یکی نیست: ") +
                                testing::kVersionTwoTrigger);
        EXPECT_EQ(e.failure(), StartupFailure::shop_file) << "the dialog offers a backup in its place";
    }
    EXPECT_EQ(testing::read_text_file(main), before);
}

// The start checks the schema of the shop's own file as a restore does, whatever an object's name
// (the rows and indexes are left to the files that come from outside: the start stays quick).
TEST(SetupApp, AShopFileWithAnObjectNamedLikeSQLitesOwnIsRefused) {
    for (const auto& forged : testing::forged_shop_files()) {
        if (forged.refused_by != testing::RefusedBy::schema) continue;
        TempFolder home;
        prepare_main(home, {});
        const fs::path main = data_folder_of(home) / kMainDatabaseFile;
        Connection::open(main.string()).execute(forged.change);
        RecordingShell shell;
        App app(shell);
        try {
            setup_app(app, shell, options_for(home));
            ADD_FAILURE() << forged.name << ": started";
        } catch (const StartupError& e) {
            EXPECT_EQ(e.what(), "ساختار پایگاه داده برنامه با ساختار این نسخه یکی نیست: " + forged.detail) << forged.name;
        }
    }
}

// What killed runs left is removed at start: the restore's scratch file and its copy of the chosen
// file, the sample shop's building file, and the temporary files of copies in both backup folders, each
// with its companions. Whole backups, safety copies and other files stay.
TEST(SetupApp, LeftoversOfKilledRunsAreRemoved) {
    TempFolder home;
    TempFolder destination;
    prepare_main(home, {{"backup_destination", " " + destination.path().string() + " "}});
    const fs::path data = data_folder_of(home);
    const fs::path backups = data / "backups";
    fs::create_directories(backups);
    const std::vector<fs::path> leftovers = {
        data / "restore-staging.db",
        data / "restore-staging.db-journal",
        data / "restore-staging.db-wal",
        data / "sample-building.db",
        data / "sample-building.db-wal",
        data / "sample-building.db-shm",
        data / "chosen-copy-Ab12Cd",
        data / "chosen-copy-Ab12Cd-wal",
        data / "chosen-copy-Ab12Cd-shm",
        backups / "before-restore-2024-01-01_00-00-00.db.partial",
        backups / "before-restore-2024-01-01_00-00-00.db.partial-journal",
        backups / "kilomark-2024-01-01_00-00-00.db.partial",
        destination.path() / "kilomark-2024-01-02_00-00-00.db.partial",
        destination.path() / "kilomark-2024-01-02_00-00-00.db.partial-journal",
    };
    const std::vector<fs::path> kept = {
        backups / "before-restore-2023-01-01_00-00-00.db",
        destination.path() / "kilomark-2023-01-01_00-00-00.db",
        destination.path() / "notes.partial",
        data / "sample.db",
    };
    for (const auto& file : leftovers) write_text_file(file, "left by a killed run");
    for (const auto& file : kept) write_text_file(file, "kept");

    RecordingShell shell;
    App app(shell);
    setup_app(app, shell, options_for(home));
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
}  // namespace kilomark
