// A call of the page is answered exactly once, and a reply whose text cannot be made answers as a failure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/answer_once.h"

namespace kilomark::shell {
namespace {

struct Answers {
    std::vector<std::string> sent, failed;
    // Routes answer_once's sent and failed texts into two lists, so a test can see which path each
    // call took and how many times.
    void answer(std::atomic<bool>& answered, auto make) {
        answer_once(
            answered, make, [&](std::string text) { sent.push_back(std::move(text)); },
            [&](std::string text) { failed.push_back(std::move(text)); });
    }
};

TEST(AnswerOnce, AReplyWhoseTextCannotBeMadeAnswersAsAFailure) {
    std::atomic<bool> answered{false};
    Answers answers;
    // The maker throws, so nothing is sent; the exception's text becomes the failure answer, and
    // the flag is still set.
    answers.answer(answered, []() -> std::string { throw std::runtime_error("out of memory"); });
    EXPECT_TRUE(answered.load());
    EXPECT_EQ(answers.failed, std::vector<std::string>{"out of memory"});
    EXPECT_TRUE(answers.sent.empty());
}

TEST(AnswerOnce, SendsTheTextOnceAndNothingAfter) {
    std::atomic<bool> answered{false};
    Answers answers;
    answers.answer(answered, [] { return std::string("[1,2]"); });
    answers.answer(answered, [] { return std::string("[3]"); });
    // After the first answer, later makers are neither sent nor failed, even one that would throw.
    answers.answer(answered, []() -> std::string { throw std::runtime_error("late"); });
    EXPECT_EQ(answers.sent, std::vector<std::string>{"[1,2]"});
    EXPECT_TRUE(answers.failed.empty());
}

TEST(AnswerOnce, MakesNothingOnceAnswered) {
    std::atomic<bool> answered{true};
    Answers answers;
    bool made = false;
    // The comma expression sets made before yielding the text, so made staying false shows the
    // maker was never called.
    answers.answer(answered, [&] { return made = true, std::string("x"); });
    EXPECT_FALSE(made);
    EXPECT_TRUE(answers.sent.empty() && answers.failed.empty());
}

}  // namespace
}  // namespace kilomark::shell
