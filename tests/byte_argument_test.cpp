// A byte argument sent as the request's raw body reaches the command as the same bytes a JSON array of
// numbers would give, through the same checks.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

#include "shell/byte_body.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;

class WaitingChannel : public ReplyChannel {
public:
    void resolve(Reply reply) override { promise.set_value({true, std::move(reply.json_text)}); }
    void reject(std::string error_text) override { promise.set_value({false, std::move(error_text)}); }
    std::promise<std::pair<bool, std::string>> promise;
};

std::pair<bool, std::string> call_with_body(testing::Shop& shop, const std::string& name, std::string body) {
    auto byte_call = shell::read_byte_call(body);
    auto channel = std::make_shared<WaitingChannel>();
    auto answer = channel->promise.get_future();
    CommandCall call{name, byte_call ? byte_call->args_json : body, channel};
    if (byte_call) call.bytes = std::move(byte_call->bytes);
    EXPECT_TRUE(dispatch_command(shop.app, std::move(call)));
    return answer.get();
}

std::string byte_body(const std::string& key, const std::string& args, const std::string& bytes) {
    return "kilomark-bytes " + key + "\n" + args + "\n" + bytes;
}

TEST(ByteArgument, ReadsTheFormOrLeavesPlainJson) {
    std::string plain = R"({"data":[1,2]})";
    EXPECT_FALSE(shell::read_byte_call(plain).has_value());

    std::string body = byte_body("data", R"({"format":"pdf"})", std::string("%PDF-\n\0\xff", 8));
    const auto call = shell::read_byte_call(body);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->args_json, R"({"format":"pdf"})");
    EXPECT_EQ(call->bytes.key, "data");
    EXPECT_EQ(call->bytes.data, std::string("%PDF-\n\0\xff", 8));

    for (std::string broken : {std::string("kilomark-bytes data"), std::string("kilomark-bytes data\n{}"),
                               std::string("kilomark-bytes da ta\n{}\nxx"), std::string("kilomark-bytes \n{}\nxx")}) {
        EXPECT_THROW(shell::read_byte_call(broken), std::invalid_argument) << broken;
    }
}

TEST(ByteArgument, SaveExportFileWritesTheRawBytes) {
    testing::Shop shop;
    const fs::path target = shop.folder() / "out.pdf";
    shop.shell.save_answer = target;
    std::string content = "%PDF-1.4\n";
    for (int i = 0; i < 70000; ++i) content.push_back(static_cast<char>(i * 31));

    const auto [ok, reply] =
        call_with_body(shop, "save_export_file", byte_body("data", R"({"fileName":"فاکتور","format":"pdf"})", content));
    ASSERT_TRUE(ok) << reply;
    EXPECT_EQ(nlohmann::json::parse(reply), target.string());
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
}

TEST(ByteArgument, RefusalsMatchTheJsonForm) {
    struct Case {
        const char* name;
        nlohmann::json args;
        std::string bytes;
        std::string want;  // empty: the JSON form's own text, whatever it is
    };
    const Case cases[] = {
        {"bad signature", {{"fileName", "a"}, {"format", "pdf"}}, "%PDX-", "فایل خروجی سالم نیست"},
        {"bad format", {{"fileName", "a"}, {"format", "PDF"}}, "%PDF-", "قالب خروجی نامعتبر است"},
        {"missing file name", {{"format", "pdf"}}, "%PDF-", ""},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        shop.shell.save_answer = shop.folder() / "never.pdf";
        const auto [ok, reply] = call_with_body(shop, "save_export_file", byte_body("data", c.args.dump(), c.bytes));
        nlohmann::json json_args = c.args;
        json_args["data"] = std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end());
        const auto json_form = shop.call("save_export_file", json_args);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_FALSE(json_form.ok) << c.name;
        EXPECT_EQ(reply, json_form.error) << c.name;
        if (!c.want.empty()) EXPECT_EQ(reply, c.want) << c.name;
        EXPECT_TRUE(shop.shell.save_requests.empty()) << c.name;
    }
}

}  // namespace
}  // namespace kilomark
