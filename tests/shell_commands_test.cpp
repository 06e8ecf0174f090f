// The shell's own operations as commands of the table: what they read from the page's arguments, what
// they ask of the shell and how they answer.
#include <gtest/gtest.h>

#include "test_support.h"

namespace kilomark {
namespace {

using nlohmann::json;

// A shell with an open dialog that answers `chosen` and records what it was asked.
class DialogShell : public testing::FakeShell {
public:
    // The second test expects shell:app_version to answer this as the JSON text "9.9.9", which a
    // bare FakeShell cannot give.
    std::string program_version() const override { return "9.9.9"; }
    // Records every request so the test can check how the command read the page's arguments, then
    // hands back `chosen` as the user's pick; an empty list stands for a cancelled dialog.
    std::vector<std::string> ask_open_paths(const OpenDialogRequest& request) override {
        asked.push_back(request);
        return chosen;
    }
    std::vector<std::string> chosen;
    std::vector<OpenDialogRequest> asked;
};

// Folds both outcomes into one string, a resolved reply as its JSON text and a rejection prefixed
// "error: ", so each case compares against a single expected value.
class Answer : public ReplyChannel {
public:
    void resolve(Reply reply) override { promise.set_value(reply.take_json_text()); }
    void reject(std::string error_text) override { promise.set_value("error: " + error_text); }
    std::promise<std::string> promise;
};

// Serializes `args`, requires dispatch_command to accept the call, then blocks on the future until
// the command resolves or rejects the channel.
std::string answer(App& app, const std::string& name, const json& args = json::object()) {
    auto channel = std::make_shared<Answer>();
    auto future = channel->promise.get_future();
    EXPECT_TRUE(dispatch_command(app, CommandCall{name, args.dump(), channel})) << name;
    return future.get();
}

TEST(ShellCommands, OpenDialogReadsTheRequestAndAnswersAsThePageAsks) {
    struct Case {
        const char* name;
        json args;
        std::vector<std::string> chosen;
        std::string want;
    };
    // The reply's shape follows the pick: none gives null, one gives a string and several give an
    // array; a null argument reads as absent, and a wrong type rejects with the argument's name.
    const Case cases[] = {
        {"cancelled", json::object(), {}, "null"},
        {"one file", {{"title", "پشتیبان"}, {"filters", {{{"name", "Database"}, {"extensions", {"db"}}}}}}, {"/a.db"}, R"("/a.db")"},
        {"several", {{"multiple", true}}, {"/a", "/b"}, R"(["/a","/b"])"},
        {"null is absent", {{"title", nullptr}, {"directory", nullptr}}, {"/a"}, R"("/a")"},
        {"a flag must be a flag", {{"directory", "yes"}}, {"/a"}, "error: invalid args `directory`"},
        {"filters must be a list", {{"filters", "db"}}, {"/a"}, "error: invalid args `filters`"},
    };
    for (const auto& c : cases) {
        DialogShell shell;
        shell.chosen = c.chosen;
        App app(shell);
        const std::string got = answer(app, "shell:open_dialog", c.args);
        // Only the prefix is compared, so an error text may go on past the expected part.
        EXPECT_EQ(got.substr(0, c.want.size()), c.want) << c.name << ": " << got;
    }

    // `multiple` is not passed here, so the request must carry it as false.
    DialogShell shell;
    App app(shell);
    answer(app, "shell:open_dialog",
           {{"title", "فایل"}, {"directory", true}, {"defaultPath", "/srv"}, {"filters", {{{"name", "Excel"}, {"extensions", {"xlsx", "csv"}}}}}});
    ASSERT_EQ(shell.asked.size(), 1u);
    const OpenDialogRequest& asked = shell.asked.front();
    EXPECT_EQ(asked.title, "فایل");
    EXPECT_TRUE(asked.directory);
    EXPECT_FALSE(asked.multiple);
    EXPECT_EQ(asked.default_path, "/srv");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters.front().name, "Excel");
    EXPECT_EQ(asked.filters.front().extensions, (std::vector<std::string>{"xlsx", "csv"}));
}

TEST(ShellCommands, AShellWithoutWindowsHasNoneOfTheOperations) {
    DialogShell with_windows;
    App app(with_windows);
    EXPECT_EQ(answer(app, "shell:app_version"), R"("9.9.9")");
    testing::FakeShell without;
    App bare(without);
    // A FakeShell has no windows, so each of these rejects with the same sentence.
    for (const char* name : {"shell:app_version", "shell:print", "shell:restart", "shell:updater_check"}) {
        EXPECT_EQ(answer(bare, name), "error: this shell has no windows") << name;
    }
}

}  // namespace
}  // namespace kilomark
