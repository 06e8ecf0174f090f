// A byte argument sent as the request's raw body (whole, or in parts) reaches the command as the same
// bytes a JSON array of numbers would give, through the same checks; a body that breaks its announced
// form is refused before any command runs, so nothing is written.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "shell/byte_body.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using shell::ByteUploads;
using shell::read_request;

// Reply channel that fulfils one promise with the success flag and the reply text or error text,
// so a test can wait for a command's answer.
class WaitingChannel : public ReplyChannel {
public:
    void resolve(Reply reply) override { promise.set_value({true, reply.take_json_text()}); }
    void reject(std::string error_text) override { promise.set_value({false, std::move(error_text)}); }
    std::promise<std::pair<bool, std::string>> promise;
};

// Dispatches the read call's JSON arguments and bytes as one CommandCall and blocks until the
// channel is answered.
std::pair<bool, std::string> run(testing::Shop& shop, const std::string& name, shell::ByteCall call) {
    auto channel = std::make_shared<WaitingChannel>();
    auto answer = channel->promise.get_future();
    EXPECT_TRUE(dispatch_command(shop.app, CommandCall{name, std::move(call.args_json), channel, std::move(call.bytes)}));
    return answer.get();
}

// Keeps letters, digits and "-_.~" and writes every other byte as %XX in upper-case hex, byte by
// byte, so '{' becomes "%7B" and UTF-8 text becomes several escapes.
std::string percent_encoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // The high nibble picks the first digit and the low nibble the second.
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

// The headers and body the page sends for one byte argument: whole, or in parts of `part` bytes.
struct PageRequest {
    // The "key count" header announcing the byte argument's name and total size.
    std::string byte_argument;
    // The percent-encoded JSON arguments; page_requests sets them only on the last request.
    std::optional<std::string> arguments;
    // The "upload-id offset" header, absent when the bytes come whole.
    std::optional<std::string> part;
    // This request's slice of the bytes.
    std::string body;
};

// A part of 0 means one request with no part header. Otherwise each request carries one slice, and
// every slice repeats the announced total.
std::vector<PageRequest> page_requests(const std::string& key, const nlohmann::json& args, const std::string& bytes,
                                       std::size_t part = 0) {
    const std::string announced = key + " " + std::to_string(bytes.size());
    const std::string arguments = percent_encoded(args.dump());
    if (part == 0) return {{announced, arguments, std::nullopt, bytes}};
    std::vector<PageRequest> requests;
    for (std::size_t offset = 0;; offset += part) {
        // A slice is last once it reaches the end: 5000 bytes in parts of 1000 give offsets 0 to
        // 4000, and 4000 + 1000 >= 5000 ends there. A part as large as the whole still gives one
        // request, but with a part header at offset 0.
        const bool last = offset + part >= bytes.size();
        requests.push_back({announced, last ? std::optional(arguments) : std::nullopt,
                            "upload-1 " + std::to_string(offset), bytes.substr(offset, part)});
        if (last) return requests;
    }
}

// Absent headers are passed as null pointers.
shell::ByteCall read(ByteUploads& uploads, const PageRequest& r) {
    return read_request(uploads, r.byte_argument.c_str(), r.arguments ? r.arguments->c_str() : nullptr,
                        r.part ? r.part->c_str() : nullptr, r.body);
}

// Every request but the last is held; the last one's call, or its refusal's text.
std::variant<shell::ByteCall, std::string> read_all(ByteUploads& uploads, const std::vector<PageRequest>& requests) {
    // Every request before the last must be held; the first refusal ends the run with its text.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        try {
            shell::ByteCall call = read(uploads, requests[i]);
            if (i + 1 == requests.size()) return call;
            EXPECT_TRUE(call.held) << i;
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
    }
    // Reached only for an empty list.
    return std::string("no request");
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts with a PDF header and fills with bytes i*31 until the size is met, so every byte value
// turns up.
std::string pdf_content(std::size_t size) {
    std::string content = "%PDF-1.4\n";
    for (std::size_t i = 0; content.size() < size; ++i) content.push_back(static_cast<char>(i * 31));
    return content;
}

TEST(ByteArgument, PlainJsonBodiesPassAsTheyCame) {
    ByteUploads uploads;
    // Without a byte-argument header the body is taken as the JSON arguments unchanged, even when
    // empty or 300000 spaces.
    for (const std::string body : {std::string(R"({"data":[1,2]})"), std::string(), std::string(300'000, ' ')}) {
        const auto call = read_request(uploads, nullptr, nullptr, nullptr, body);
        EXPECT_EQ(call.args_json, body);
        EXPECT_TRUE(call.bytes.key.empty());
        EXPECT_FALSE(call.held);
    }
}

TEST(ByteArgument, WholeAndInPartsGiveTheSameCall) {
    const nlohmann::json args = {{"fileName", "فاکتور فروش 12"}, {"format", "pdf"}};
    // A NUL, a 0xff and a newline at the end check that bytes pass through untouched.
    const std::string bytes = pdf_content(70'001) + std::string("\0\xff\n", 3);
    // Whole, in 1000-byte parts, in one part exactly the total size, and in one part larger than
    // the total.
    for (const std::size_t part : {std::size_t{0}, std::size_t{1000}, std::size_t{70'004}, std::size_t{1 << 20}}) {
        ByteUploads uploads;
        auto result = read_all(uploads, page_requests("data", args, bytes, part));
        ASSERT_TRUE(std::holds_alternative<shell::ByteCall>(result)) << part << std::get<std::string>(result);
        const auto& call = std::get<shell::ByteCall>(result);
        EXPECT_EQ(nlohmann::json::parse(call.args_json), args) << part;
        EXPECT_EQ(call.bytes.key, "data");
        EXPECT_EQ(std::string(call.bytes.data.begin(), call.bytes.data.end()), bytes) << part;
        EXPECT_EQ(uploads.size(), 0u) << "nothing stays held once the last part came";
    }
}

TEST(ByteArgument, BrokenFormsAreRefusedWithTheirReason) {
    const nlohmann::json args = {{"format", "pdf"}};
    const std::string bytes = pdf_content(5000);
    struct Case {
        const char* name;
        std::vector<PageRequest> requests;
        std::string want;
    };
    // Each variant below breaks one rule of a valid request.
    auto whole = page_requests("data", args, bytes);
    auto cut_off = whole;
    cut_off[0].body.resize(4000);
    auto too_long = whole;
    too_long[0].body += "x";
    auto too_large = whole;
    // One more than the largest allowed count.
    too_large[0].byte_argument = "data " + std::to_string(shell::kLargestByteArgument + 1);
    auto huge_count = whole;
    // A count too long for any integer is refused as too large.
    huge_count[0].byte_argument = "data 99999999999999999999999999";
    auto parts = page_requests("data", args, bytes, 1000);
    auto part_missing = parts;
    // Removing the third part leaves a gap at offset 2000.
    part_missing.erase(part_missing.begin() + 2);
    auto part_cut_off = parts;
    part_cut_off.pop_back();
    // With the last part dropped, the fourth gets the arguments and so claims to end the upload at
    // 4000 of 5000 bytes.
    part_cut_off.back().arguments = parts.back().arguments;  // the fourth part claims to be the last
    auto other_count = parts;
    // The second part announces a total different from the first.
    other_count[1].byte_argument = "data 6000";
    auto broken_escape = whole;
    broken_escape[0].arguments = "%7B%ZZ";

    // An offset past the announced count is malformed, while a nonzero offset with nothing held is
    // a missing part.
    const Case cases[] = {
        {"cut off", cut_off, shell::kByteBodyCutOff},
        {"more than announced", too_long, shell::kByteBodyTooLong},
        {"announced past the limit", too_large, shell::kByteBodyTooLarge},
        {"a count of many digits", huge_count, shell::kByteBodyTooLarge},
        {"a part missing", part_missing, shell::kBytePartMissing},
        {"the last part early", part_cut_off, shell::kByteBodyCutOff},
        {"a part of another count", other_count, shell::kBytePartMissing},
        {"no count", {{"data", "{}", std::nullopt, bytes}}, shell::kByteCallMalformed},
        {"a key with a space", {{"da ta 5000", "{}", std::nullopt, bytes}}, shell::kByteCallMalformed},
        {"a count with a sign", {{"data +5000", "{}", std::nullopt, bytes}}, shell::kByteCallMalformed},
        {"an offset past the count", {{"data 5000", "{}", "upload-1 5001", bytes}}, shell::kByteCallMalformed},
        {"a later part first", {{"data 5000", "{}", "upload-1 1000", bytes}}, shell::kBytePartMissing},
        {"a broken escape", broken_escape, shell::kByteCallMalformed},
    };
    for (const Case& c : cases) {
        ByteUploads uploads;
        const auto result = read_all(uploads, c.requests);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
        EXPECT_EQ(std::get<std::string>(result), c.want) << c.name;
        // A refused upload is dropped from the holder.
        EXPECT_EQ(uploads.size(), 0u) << c.name << ": a refused upload is not kept";
    }
}

TEST(ByteArgument, HeldUploadsAreFewAndSeparate) {
    const std::string bytes = pdf_content(3000);
    ByteUploads uploads;
    // Two uploads in parts at once, each continued at its own offset; then many abandoned ones.
    auto first = page_requests("data", {{"format", "pdf"}}, bytes, 1000);
    auto second = first;
    // Replaces the eight characters "upload-1" so the second upload runs under its own id.
    for (auto& r : second) r.part->replace(0, 8, "upload-2");
    // The two uploads alternate and each still completes at its own third part.
    EXPECT_TRUE(read(uploads, first[0]).held);
    EXPECT_TRUE(read(uploads, second[0]).held);
    EXPECT_TRUE(read(uploads, first[1]).held);
    EXPECT_TRUE(read(uploads, second[1]).held);
    EXPECT_FALSE(read(uploads, first[2]).held);
    EXPECT_FALSE(read(uploads, second[2]).held);
    // Ten uploads are started and never finished.
    for (int i = 0; i < 10; ++i) {
        auto abandoned = first[0];
        abandoned.part = "upload-x" + std::to_string(i) + " 0";
        EXPECT_TRUE(read(uploads, abandoned).held);
    }
    // The holder stops at kHeldUploads entries no matter how many uploads were started.
    EXPECT_EQ(uploads.size(), shell::kHeldUploads);
}

TEST(ByteArgument, SaveExportFileWritesTheRawBytes) {
    testing::Shop shop;
    const fs::path target = shop.folder() / "out.pdf";
    // save_answer sets the path the shell gives for the save; the reply is that path as a JSON
    // string.
    shop.shell.save_answer = target;
    const std::string content = pdf_content(3 << 20);
    ByteUploads uploads;
    // Three MiB of content sent in 1 MiB parts.
    auto call = read_all(uploads, page_requests("data", {{"fileName", "فاکتور"}, {"format", "pdf"}}, content, 1 << 20));
    const auto [ok, reply] = run(shop, "save_export_file", std::move(std::get<shell::ByteCall>(call)));
    ASSERT_TRUE(ok) << reply;
    EXPECT_EQ(nlohmann::json::parse(reply), target.string());
    EXPECT_EQ(file_text(target), content);
}

TEST(ByteArgument, RefusalsMatchTheJsonForm) {
    struct Case {
        const char* name;
        nlohmann::json args;
        std::string bytes;
        // An empty want checks only that both forms refuse with the same text.
        std::string want;  // empty: the JSON form's own text, whatever it is
    };
    const Case cases[] = {
        {"bad signature", {{"fileName", "a"}, {"format", "pdf"}}, "%PDX-", "فایل خروجی سالم نیست"},
        {"bad format", {{"fileName", "a"}, {"format", "PDF"}}, "%PDF-", "قالب خروجی نامعتبر است"},
        {"missing file name", {{"format", "pdf"}}, "%PDF-", ""},
        {"file name of another type", {{"fileName", 5}, {"format", "pdf"}}, "%PDF-", ""},
        {"empty file", {{"fileName", "a"}, {"format", "pdf"}}, "", "فایل خروجی سالم نیست"},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        shop.shell.save_answer = shop.folder() / "never.pdf";
        ByteUploads uploads;
        auto call = read_all(uploads, page_requests("data", c.args, c.bytes));
        const auto [ok, reply] = run(shop, "save_export_file", std::move(std::get<shell::ByteCall>(call)));
        nlohmann::json json_args = c.args;
        // The JSON form sends the same bytes as an array of numbers under "data".
        json_args["data"] = std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end());
        const auto json_form = shop.call("save_export_file", json_args);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_FALSE(json_form.ok) << c.name;
        EXPECT_EQ(reply, json_form.error) << c.name;
        if (!c.want.empty()) EXPECT_EQ(reply, c.want) << c.name;
        // No save was asked of the shell, so nothing was written.
        EXPECT_TRUE(shop.shell.save_requests.empty()) << c.name;
    }
}

// A file larger than the command takes is refused by the command itself, not by the transport, when
// it comes as raw bytes: the same text as the JSON form gives, and nothing written.
TEST(ByteArgument, OversizedFileGetsTheCommandsRefusal) {
    testing::Shop shop;
    const fs::path target = shop.folder() / "big.pdf";
    shop.shell.save_answer = target;
    // Sent in 8 MiB parts, so the transport accepts it and the command refuses it on its own size
    // check.
    const std::string content = pdf_content(67'108'865);
    ByteUploads uploads;
    auto call = read_all(uploads, page_requests("data", {{"fileName", "a"}, {"format", "pdf"}}, content, 8 << 20));
    const auto [ok, reply] = run(shop, "save_export_file", std::move(std::get<shell::ByteCall>(call)));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reply, "فایل خروجی بیش از اندازه بزرگ است");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(shop.shell.save_requests.empty());
}

}  // namespace
}  // namespace kilomark
