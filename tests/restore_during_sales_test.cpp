// Sales saved while a restore replaces the shop: each confirmed one ends in the restored shop or in the
// safety copy that the restore's history row names, and nothing else is confirmed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "commands/backup/restore_gate.h"
#include "commands/backup/step_hook.h"
#include "sales_fixture.h"
#include "shop_steps.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::hand_line;
using testing::sale;

constexpr const char* kRestoreMessagePrefix = "اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ";

// Every step of the restore lasts a while, as on a shop of many years, so that sales meet each of them.
std::atomic<bool> slow_steps{false};
void linger_at_step(const char*) {
    if (slow_steps) std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

struct SlowSteps {
    SlowSteps() {
        slow_steps = true;
        set_step_hook(linger_at_step);
    }
    ~SlowSteps() {
        set_step_hook(nullptr);
        slow_steps = false;
    }
};

// A one-line sale paid in cash, known by its note.
nlohmann::json cash_sale(const std::string& note) {
    return sale({hand_line("Oil", 1000, 500)}, {{"note", note}, {"payments", {testing::paid(testing::kCash, 500)}}});
}

struct Confirmed {
    std::string note;
    std::int64_t id;
};

// A backup of a shop with sales of its own, whose numbers and ids the shop's later sales meet again.
fs::path backup_with_sales(const fs::path& folder) {
    testing::SalesShop old(folder / "old shop");
    for (int i = 0; i < 3; ++i) old.save_invoice(cash_sale("backed-up"));
    testing::store_backup_destination(old, (folder / "backups").string());
    return old.ok("run_backup_now", nlohmann::json::object())["destination"].get<std::string>();
}

// The sale saved under `note` in `file`: its id and number, or none.
std::optional<std::pair<std::int64_t, std::int64_t>> sale_in(const fs::path& file, const std::string& note) {
    auto conn = open_connection(file);
    auto found = conn.prepare("SELECT id, number FROM invoices WHERE note=?1");
    found.bind(1, note);
    if (!found.step()) return std::nullopt;
    return std::pair{found.int64(0), found.int64(1)};
}

TEST(RestoreWhileSaving, EveryConfirmedSaleIsInTheRestoredShopOrItsSafetyCopy) {
    testing::TempFolder files;
    fs::create_directories(files.path() / "old shop");
    const fs::path backup = backup_with_sales(files.path());
    testing::SalesShop shop;
    for (int i = 0; i < 5; ++i) shop.save_invoice(cash_sale("before"));

    std::vector<Confirmed> confirmed;
    std::vector<std::string> refused;
    std::atomic<bool> restored{false};
    std::thread counter([&] {
        for (int n = 0; !restored; ++n) {
            const std::string note = "sale " + std::to_string(n);
            const auto outcome = shop.call("save_invoice", nlohmann::json{{"input", cash_sale(note)}});
            if (outcome.ok) confirmed.push_back({note, outcome.value().get<std::int64_t>()});
            else refused.push_back(outcome.error);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });
    testing::Outcome outcome;
    {
        const SlowSteps slow;
        outcome = shop.call("restore_backup", nlohmann::json{{"source", backup.string()}});
    }
    restored = true;
    counter.join();
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(refused, std::vector<std::string>{}) << "a sale that meets a restore waits for it";

    const fs::path safety = outcome.value()["message"].get<std::string>().substr(std::string(kRestoreMessagePrefix).size());
    const fs::path shop_file = shop.database().main_file();
    {
        auto conn = shop.connect();
        EXPECT_EQ(testing::scalar(conn, "SELECT message FROM backup_history ORDER BY id DESC LIMIT 1"),
                  kRestoreMessagePrefix + safety.string());
    }
    int in_shop = 0;
    int in_safety = 0;
    for (const Confirmed& sale : confirmed) {
        const auto there = sale_in(shop_file, sale.note);
        const auto kept = sale_in(safety, sale.note);
        EXPECT_TRUE(there.has_value() != kept.has_value()) << sale.note << " is in " << (there ? "both files" : "neither file");
        const auto& found = there ? there : kept;
        if (found) EXPECT_EQ(found->first, sale.id) << sale.note << " was confirmed under another id";
        in_shop += there.has_value();
        in_safety += kept.has_value();
    }
    // Both sides of the restore met sales, so the swap itself was crossed.
    EXPECT_GT(in_shop, 0);
    EXPECT_GT(in_safety, 0);
    for (const fs::path& file : {shop_file, safety}) {
        auto conn = open_connection(file);
        EXPECT_EQ(testing::scalar(conn, "SELECT count(*) - count(DISTINCT number) FROM invoices WHERE kind='sale'"), "0")
            << file << " gives a number twice";
    }
}

// A command that changes records and runs on the window's own thread is refused while a restore holds
// the shop, in Persian, and the program goes on; reads are not held.
TEST(RestoreWhileSaving, TheWindowsThreadIsRefusedNotHeld) {
    testing::Shop shop;
    {
        const RestoreGate::Closed restoring = restore_gate().close();
        EXPECT_EQ(shop.call("reset_database").error, kRestoreRunning);
        EXPECT_TRUE(shop.call("get_tarvo_data").ok);
    }
    EXPECT_TRUE(shop.call("get_restore_progress").ok);
    EXPECT_EQ(shop.call("get_restore_progress").value(),
              (nlohmann::json{{"running", false}, {"stage", nullptr}, {"done", 0}, {"total", 0}}));
}

}  // namespace
}  // namespace kilomark
