/*
 * Tests the wait a settings passcode guess must sit out after wrong guesses. They cover the
 * wait_left rule on its own, the waits a shop asks for over a run of guesses, waiting guesses that
 * leave other commands free, a count that survives reopening the shop's folder, and a passcode
 * change whose current code counts as a guess. RecordedWaits swaps in a timer that records each
 * wait and runs the work at once, along with a clock that stands still. This lets the tests read
 * the waits without sleeping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "app/passcode_wait.h"
#include "books_test_support.h"

namespace kilomark::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const json kWrong{{"password", "000000"}};
// Matches the passcode set_passcode stores.
const json kRight{{"password", "123456"}};

// Timing for a shop's passcode wait that records each wait and goes on at once, on a clock that
// stands still at `now`.
struct RecordedWaits {
    std::vector<long> waits;  // milliseconds
    // A clock value in milliseconds; tests move it only by assigning to it.
    std::int64_t now = 1'700'000'000'000;

    void use_in(Shop& shop) {
        // Running work() inside the timer makes each guess answer before call returns, and the
        // function handed back does nothing.
        shop.app.passcode_wait().replace_timing(
            [this](milliseconds wait, std::function<void()> work) {
                waits.push_back(static_cast<long>(wait.count()));
                work();
                return std::function<void()>([] {});
            },
            [this] { return now; });
    }
};

void set_passcode(Shop& shop) {
    // No currentPassword is sent because none is set yet; an answer of "null" means the passcode
    // was stored.
    ASSERT_EQ(answer(shop.call("set_settings_password", json{{"newPassword", "123456"}})), "null");
}

TEST(PasscodeWait, WaitLeftAfterTheLastWrongCode) {
    struct Case {
        const char* name;
        // Holds the count of wrong codes and the clock time of the last one, as the cases use it:
        // {5, 1000} at 1400 leaves 1000 − 400 = 600.
        WrongCodes wrong;
        std::int64_t now;
        long want_ms;
    };
    // Doubling from the fifth code: 5 gives 1000, 6 gives 2000, 7 gives 4000, 8 gives 8000. In the
    // last case the clock is behind the last wrong code, so the full 2000 is returned rather than
    // 6000.
    const Case cases[] = {
        {"four wrong codes are free", {4, 1000}, 1000, 0},
        {"the fifth makes the next wait 1 s", {5, 1000}, 1000, 1000},
        {"time since the last wrong code counts", {5, 1000}, 1400, 600},
        {"a wait that has passed is gone", {5, 1000}, 2500, 0},
        {"doubling", {8, 0}, 0, 8000},
        {"at most 30 s", {1000, 0}, 0, 30000},
        {"a clock set back leaves the whole wait, never more", {6, 5000}, 1000, 2000},
    };
    for (const auto& c : cases) EXPECT_EQ(PasscodeWait::wait_left(c.wrong, c.now).count(), c.want_ms) << c.name;
}

TEST(PasscodeWait, GrowsAfterFiveWrongCodesCapsAtThirtyAndEndsWithTheRightOne) {
    Shop shop;
    set_passcode(shop);
    RecordedWaits timing;
    timing.use_in(shop);
    // The first five guesses wait for nothing; guesses 6 to 12 wait 1 s doubling, with 32 s capped
    // to 30 s, which makes seven waits.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(answer(shop.call("verify_settings_password", kWrong)), "false");
    EXPECT_EQ(timing.waits, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 30000, 30000}))
        << "five free attempts, then 1 s doubling to 30 s";
    timing.waits.clear();
    // Twelve wrong codes stand before it, so even the right code waits the capped 30 s.
    EXPECT_EQ(answer(shop.call("verify_settings_password", kRight)), "true");
    EXPECT_EQ(timing.waits, std::vector<long>{30000}) << "the right code waits its turn too";
    timing.waits.clear();
    for (int i = 0; i < 5; ++i) shop.call("verify_settings_password", kWrong);
    EXPECT_TRUE(timing.waits.empty()) << "a right code starts the count again";
}

// A waiting guess holds a timer, not a worker: a page sending many at once stops no other command.
TEST(PasscodeWait, ThirteenWaitingGuessesLeaveTheListsAnswering) {
    Shop shop;
    set_passcode(shop);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(answer(shop.call("verify_settings_password", kWrong)), "false");
    std::vector<std::future<Outcome>> guesses;
    // These use the shop's own timing, so from the fifth wrong code on they really wait while the
    // commands below run.
    for (int i = 0; i < 13; ++i) guesses.push_back(shop.start("verify_settings_password", kWrong.dump()));
    auto products = shop.start("list_products", "{}");
    auto party = shop.start("save_party", json{{"input", {{"name", "علی"}, {"kind", "customer"}}}}.dump());
    // The lists must answer within a second even though thirteen guesses are still waiting.
    ASSERT_EQ(products.wait_for(seconds(1)), std::future_status::ready);
    ASSERT_EQ(party.wait_for(seconds(1)), std::future_status::ready);
    EXPECT_EQ(answer(products.get()).substr(0, 1), "[");
    EXPECT_TRUE(party.get().ok);
    EXPECT_EQ(guesses.back().wait_for(milliseconds(0)), std::future_status::timeout) << "the last guess still waits";
    // The shop closes with guesses waiting: they are called off, not waited for.
}

TEST(PasscodeWait, TheCountOutlivesARestart) {
    Shop shop;
    set_passcode(shop);
    RecordedWaits timing;
    timing.use_in(shop);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(answer(shop.call("verify_settings_password", kWrong)), "false");
    ASSERT_TRUE(timing.waits.empty());

    // The restarted shop reads the wrong-code count kept in the same folder.
    Shop restarted(shop.folder());  // the program started again on the same shop
    RecordedWaits later;
    later.now = timing.now + 300;  // the restart took 0.3 s
    later.use_in(restarted);
    EXPECT_EQ(answer(restarted.call("verify_settings_password", kWrong)), "false");
    // The fifth wrong code was at timing.now, so its 1000 ms wait less the 300 ms restart leaves
    // 700.
    EXPECT_EQ(later.waits, std::vector<long>{700}) << "the wait after the fifth wrong code, less the restart's time";
    EXPECT_EQ(answer(restarted.call("verify_settings_password", kRight)), "true");
    // The sixth wrong code was at later.now, so the right code waits the full 2000.
    EXPECT_EQ(later.waits, (std::vector<long>{700, 2000}));
}

TEST(PasscodeWait, TheCurrentPasscodeOfAChangeCountsAsAGuess) {
    Shop shop;
    set_passcode(shop);
    RecordedWaits timing;
    timing.use_in(shop);
    const json wrong_change{{"currentPassword", "000000"}, {"newPassword", "222222"}};
    // Three wrong codes through a change and two through verify make five, which are still free.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(answer(shop.call("set_settings_password", wrong_change)), "رمز عبور فعلی نادرست است");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(answer(shop.call("verify_settings_password", kWrong)), "false");
    EXPECT_TRUE(timing.waits.empty());
    EXPECT_EQ(answer(shop.call("set_settings_password", wrong_change)), "رمز عبور فعلی نادرست است");
    EXPECT_EQ(timing.waits, std::vector<long>{1000}) << "wrong codes sent to either command add up";
    // A right current code with a malformed new passcode is refused with the format message; the
    // change below then stores 222222.
    EXPECT_EQ(answer(shop.call("set_settings_password", json{{"currentPassword", "123456"}, {"newPassword", "22"}})),
              "کد عبور باید دقیقاً 6 رقم عددی باشد");
    EXPECT_EQ(answer(shop.call("set_settings_password", json{{"currentPassword", "123456"}, {"newPassword", "222222"}})), "null");
    EXPECT_EQ(answer(shop.call("verify_settings_password", json{{"password", "222222"}})), "true");
}

}  // namespace
}  // namespace kilomark::testing
