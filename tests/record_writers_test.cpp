// Every described record's save writes each key its description saves to its own column, on insert
// and on update: the keys come from the descriptions, so a field added to one is covered here, and the
// saves below must give it a value before this test passes. The random walk of the commands and the
// argument fuzzer must send it too: their record makers and seeds are held to the same keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "books_test_support.h"
#include "command_walk.h"
#include "commands/books/account.h"
#include "commands/books/category.h"
#include "commands/books/cheque.h"
#include "commands/books/party.h"
#include "commands/books/transaction_record.h"
#include "commands/sales/product_record.h"
#include "commands/workshop/vehicle_record.h"
#include "fixture_files.h"
#include "records/record.h"
#include "test_support.h"

namespace kilomark {
namespace {

using nlohmann::json;
using books::kAccountRecord;
using books::kCategoryRecord;
using books::kChequeRecord;
using books::kPartyRecord;
using books::kTransactionRecord;

// One save of a record and the way back to it: the list that holds it.
struct Save {
    json input;         // every key sent; the saved ones must read back the same
    json changed;       // the same record saved again over its id
    std::string list;   // the command that answers it
    json list_args = json::object();
};

// The saved keys of a description, by whether an update writes them too.
template <class Record, std::size_t N>
std::vector<std::pair<std::string, Saved>> saved_keys(const RecordDescription<Record, N>& description) {
    std::vector<std::pair<std::string, Saved>> keys;
    for (const auto& field : description.fields) {
        if (std::string(field.key) == "id" || field.saved == Saved::never) continue;
        if (saved_column(field.expression, own_alias(description))) keys.emplace_back(field.key, field.saved);
    }
    return keys;
}

json listed(testing::Shop& shop, const Save& save, std::int64_t id) {
    for (const auto& row : testing::reply(shop.call(save.list, save.list_args))) {
        if (row["id"] == id) return row;
    }
    ADD_FAILURE() << save.list << " does not list " << id;
    return json::object();
}

// A file of the fuzzer's under tests/fuzz/; empty when there is none.
std::string fuzz_file_text(const std::filesystem::path& relative) {
    const auto file = std::filesystem::path(KILOMARK_SOURCE_DIR) / "tests" / "fuzz" / relative;
    return std::filesystem::exists(file) ? testing::read_text_file(file) : std::string();
}

// The walk's maker, the fuzzer's dictionary and the save's seed input each name every saved key, so a
// field added to a record is sent at its limits by the walk and reached by the fuzzer.
void expect_walk_and_fuzzer_send(const std::string& record, const std::string& command,
                                 const std::vector<std::pair<std::string, Saved>>& keys) {
    testing::Shop shop;
    testing::CommandWalker walker(shop, 1);
    const json walked = walker.arguments_for(command).at("input");
    const std::string dictionary = fuzz_file_text("commands.dict");
    const std::string seed = fuzz_file_text(std::filesystem::path("corpus") / command);
    ASSERT_FALSE(seed.empty()) << "tests/fuzz/corpus/" << command << " is missing";
    for (const auto& [key, saved] : keys) {
        EXPECT_TRUE(walked.contains(key)) << record << "." << key << ": the walk's maker for " << command
                                          << " (tests/command_walk.cpp) does not send it";
        EXPECT_NE(dictionary.find("\"\\\"" + key + "\\\"\""), std::string::npos)
            << record << "." << key << ": tests/fuzz/commands.dict does not name it";
        EXPECT_NE(seed.find("\"" + key + "\":"), std::string::npos)
            << record << "." << key << ": tests/fuzz/corpus/" << command << " does not send it";
    }
}

template <class Record, std::size_t N>
void expect_every_saved_key_written(const RecordDescription<Record, N>& description, const std::string& command,
                                    const std::vector<Save>& saves) {
    const auto keys = saved_keys(description);
    expect_walk_and_fuzzer_send(std::string(description.name), command, keys);
    std::set<std::string> covered, changed;
    for (const Save& save : saves) {
        testing::Shop shop;
        // The saves below refer to parties 1 and 2.
        for (const char* name : {"Owner", "Other"}) {
            ASSERT_TRUE(shop.call("save_party", json{{"input", {{"name", name}, {"kind", "customer"}}}}).ok);
        }
        const auto made = shop.call(command, json{{"input", save.input}});
        ASSERT_TRUE(made.ok) << description.name << ": " << made.error;
        const std::int64_t id = std::stoll(made.json);
        const json first = listed(shop, save, id);
        json again = save.changed;
        again["id"] = id;
        const auto updated = shop.call(command, json{{"input", again}});
        ASSERT_TRUE(updated.ok) << description.name << ": " << updated.error;
        const json second = listed(shop, save, id);
        for (const auto& [key, saved] : keys) {
            if (!save.input.contains(key) || save.input[key].is_null()) continue;
            covered.insert(key);
            EXPECT_EQ(first[key], save.input[key]) << description.name << "." << key << " on insert";
            const json& want = saved == Saved::on_insert ? save.input[key] : save.changed[key];
            EXPECT_EQ(second[key], want) << description.name << "." << key << " on update";
            if (saved == Saved::always && save.input[key] != save.changed[key]) changed.insert(key);
        }
    }
    for (const auto& [key, saved] : keys) {
        EXPECT_TRUE(covered.contains(key)) << description.name << "." << key << " is saved but no save here sends it";
        if (saved == Saved::always) {
            EXPECT_TRUE(changed.contains(key)) << description.name << "." << key << " is updated but no save here changes it";
        }
    }
}

TEST(RecordWriters, VehicleWritesEverySavedKey) {
    expect_every_saved_key_written(
        kVehicleRecord, "save_vehicle",
        {{{{"plate", "12ب345-67"}, {"model", "Pride"}, {"year", 1390}, {"color", "white"}, {"note", "n1"}, {"partyId", 1}},
          {{"plate", "22ب345-67"}, {"model", "Tiba"}, {"year", 1395}, {"color", "red"}, {"note", "n2"}, {"partyId", nullptr}},
          "list_vehicles"}});
}

TEST(RecordWriters, PartyWritesEverySavedKey) {
    expect_every_saved_key_written(
        kPartyRecord, "save_party",
        {{{{"name", "A"}, {"phone", "0912"}, {"address", "ad1"}, {"note", "n1"}, {"kind", "customer"}, {"openingBalance", 5}},
          {{"name", "B"}, {"phone", "0913"}, {"address", "ad2"}, {"note", "n2"}, {"kind", "supplier"}, {"openingBalance", 7}},
          "list_parties"}});
}

TEST(RecordWriters, AccountWritesEverySavedKey) {
    expect_every_saved_key_written(
        kAccountRecord, "save_account",
        {{{{"name", "A"}, {"kind", "cash"}, {"openingBalance", 5}, {"note", "n1"}},
          {{"name", "B"}, {"kind", "bank"}, {"openingBalance", 7}, {"note", "n2"}},
          "list_accounts"}});
}

TEST(RecordWriters, CategoryWritesEverySavedKey) {
    expect_every_saved_key_written(kCategoryRecord, "save_category",
                                   {{{{"name", "A"}, {"kind", "income"}}, {{"name", "B"}, {"kind", "income"}}, "list_categories"}});
}

TEST(RecordWriters, ProductWritesEverySavedKey) {
    expect_every_saved_key_written(
        kProductRecord, "save_product",
        {{{{"code", "C1"}, {"name", "A"}, {"unit", "u1"}, {"salePrice", 10}, {"buyPrice", 8}, {"trackStock", false},
           {"lowStock", 3}, {"serviceIntervalKm", 5000}, {"serviceName", "s1"}},
          {{"code", "C2"}, {"name", "B"}, {"unit", "u2"}, {"salePrice", 11}, {"buyPrice", 9}, {"trackStock", true},
           {"lowStock", 4}, {"serviceIntervalKm", 6000}, {"serviceName", "s2"}},
          "list_products"}});
}

TEST(RecordWriters, ChequeWritesEverySavedKey) {
    const json no_party = {{"kind", "received"}, {"categoryId", 8}, {"amount", 100}, {"dueAt", 5000},
                           {"number", "1"}, {"bank", "b1"}, {"note", "n1"}};
    expect_every_saved_key_written(
        kChequeRecord, "save_cheque",
        {{no_party,
          {{"kind", "received"}, {"categoryId", 9}, {"amount", 200}, {"dueAt", 6000}, {"number", "2"}, {"bank", "b2"}, {"note", "n2"}},
          "list_cheques"},
         {{{"kind", "issued"}, {"partyId", 1}, {"amount", 100}, {"dueAt", 5000}},
          {{"kind", "issued"}, {"partyId", 2}, {"amount", 300}, {"dueAt", 7000}},
          "list_cheques"}});
}

TEST(RecordWriters, TransactionWritesEverySavedKey) {
    const json range = {{"from", 0}, {"to", 4000000000}};
    expect_every_saved_key_written(
        kTransactionRecord, "save_transaction",
        {{{{"kind", "expense"}, {"at", 1000}, {"amount", 5}, {"accountId", 1}, {"categoryId", 1}, {"title", "t1"},
           {"note", "n1"}, {"paid", true}},
          {{"kind", "expense"}, {"at", 2000}, {"amount", 6}, {"accountId", nullptr}, {"categoryId", 2}, {"title", "t2"},
           {"note", "n2"}, {"paid", false}},
          "list_transactions", range},
         {{{"kind", "receipt"}, {"at", 1000}, {"amount", 5}, {"accountId", 1}, {"partyId", 1}},
          {{"kind", "receipt"}, {"at", 2000}, {"amount", 6}, {"accountId", 2}, {"partyId", 2}},
          "list_transactions", range},
         {{{"kind", "transfer"}, {"at", 1000}, {"amount", 5}, {"accountId", 1}, {"toAccountId", 2}},
          {{"kind", "transfer"}, {"at", 2000}, {"amount", 6}, {"accountId", 2}, {"toAccountId", 1}},
          "list_transactions", range}});
}

}  // namespace
}  // namespace kilomark
