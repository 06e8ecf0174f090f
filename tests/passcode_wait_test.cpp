#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "books_test_support.h"
#include "commands/settings/passcode_wait.h"

namespace kilomark::testing {
namespace {

using std::chrono::seconds;

TEST(PasscodeWait, GrowsAfterFiveWrongCodesCapsAtThirtyAndEndsWithTheRightOne) {
    std::vector<long> waits;
    PasscodeWait wait([&](seconds s) { waits.push_back(static_cast<long>(s.count())); });
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(wait.attempt([] { return false; }));
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 16, 30, 30})) << "five free attempts, then 1 s doubling to 30 s";
    waits.clear();
    EXPECT_TRUE(wait.attempt([] { return true; }));
    EXPECT_EQ(waits, std::vector<long>{30}) << "the right code waits its turn too";
    waits.clear();
    for (int i = 0; i < 5; ++i) wait.attempt([] { return false; });
    EXPECT_TRUE(waits.empty()) << "a right code starts the count again";
    EXPECT_EQ(PasscodeWait::wait_after(1000), seconds{30});
}

TEST(PasscodeWait, TheCommandWaitsOffTheWindowsThreadWhileOtherCommandsAnswer) {
    Shop shop;
    ASSERT_EQ(answer(shop.call("set_settings_password", json{{"newPassword", "123456"}})), "null");
    std::promise<void> waiting, release;
    auto released = release.get_future().share();
    std::vector<long> waits;
    shop.app.passcode_wait().replace_sleep([&](seconds s) {
        waits.push_back(static_cast<long>(s.count()));
        waiting.set_value();
        released.wait();
    });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answer(shop.call("verify_settings_password", json{{"password", "000000"}})), "false");
    EXPECT_TRUE(waits.empty());

    auto sixth = shop.start("verify_settings_password", R"({"password":"123456"})");
    waiting.get_future().wait();
    EXPECT_EQ(answer(shop.call("get_settings_password_status")), R"({"hasPassword":true})");
    EXPECT_EQ(answer(shop.call("list_categories")).substr(0, 1), "[");
    EXPECT_EQ(sixth.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "still waiting";
    release.set_value();
    EXPECT_EQ(answer(sixth.get()), "true");
    EXPECT_EQ(waits, std::vector<long>{1});
}

TEST(PasscodeWait, TheCurrentPasscodeOfAChangeCountsAsAGuess) {
    Shop shop;
    ASSERT_EQ(answer(shop.call("set_settings_password", json{{"newPassword", "123456"}})), "null");
    std::vector<long> waits;
    shop.app.passcode_wait().replace_sleep([&](seconds s) { waits.push_back(static_cast<long>(s.count())); });
    const json wrong_change{{"currentPassword", "000000"}, {"newPassword", "222222"}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(answer(shop.call("set_settings_password", wrong_change)), "رمز عبور فعلی نادرست است");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(answer(shop.call("verify_settings_password", json{{"password", "000000"}})), "false");
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(answer(shop.call("set_settings_password", wrong_change)), "رمز عبور فعلی نادرست است");
    EXPECT_EQ(waits, std::vector<long>{1}) << "wrong codes sent to either command add up";
    EXPECT_EQ(answer(shop.call("set_settings_password", json{{"currentPassword", "123456"}, {"newPassword", "222222"}})), "null");
    EXPECT_EQ(answer(shop.call("verify_settings_password", json{{"password", "222222"}})), "true");
}

}  // namespace
}  // namespace kilomark::testing
