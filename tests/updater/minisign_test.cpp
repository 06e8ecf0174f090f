// Signatures made by the real minisign program, checked by the updater's own verifier.
#include <gtest/gtest.h>

#include <memory>

#include "update_test_support.h"
#include "updater/minisign.h"
#include "updater/release_description.h"

namespace kilomark::updater {
namespace {

using namespace testing;

// Its members are static and made once per suite, so every test shares one folder, one MinisignKey
// and one signed package.
class MinisignTest : public ::testing::Test {
protected:
    // The folder is made before the key, which is given the folder's path.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        key_ = new MinisignKey(folder_->path());
        // The signed package is this small shell script.
        write_file(package_path(), "#!/bin/sh\necho 'kilomark 1.2.0'\n");
    }
    // Deletes in reverse order of creation: the key first, then the folder it was given.
    static void TearDownTestSuite() {
        delete key_;
        delete folder_;
    }
    // The package file inside the shared folder.
    static fs::path package_path() { return *folder_ / "kilomark"; }
    // Reads the file again on each call, so a test can change its own copy.
    static std::vector<std::uint8_t> package() { return bytes_of(read_file(package_path())); }

    // Turns the outcome into one string, either the UpdateError text or "verified", so each case
    // compares a single value. The signature file is encoded to base64 first.
    static std::string error_of(const std::string& key_setting, const std::string& signature_file,
                                const std::vector<std::uint8_t>& data) {
        try {
            verify_package(key_setting, base64(signature_file), data);
        } catch (const UpdateError& e) {
            return e.what();
        }
        return "verified";
    }

    // Raw pointers, set by SetUpTestSuite and freed by TearDownTestSuite.
    static inline TempFolder* folder_ = nullptr;
    static inline MinisignKey* key_ = nullptr;
};

TEST_F(MinisignTest, VerifiesThePrehashedAndTheLegacyForm) {
    const std::string prehashed = key_->sign(package_path());
    // Passing true gives the legacy form, as the parse_signature checks below confirm.
    const std::string legacy = key_->sign(package_path(), true);
    EXPECT_TRUE(parse_signature(prehashed).prehashed);
    EXPECT_FALSE(parse_signature(legacy).prehashed);
    EXPECT_EQ(error_of(key_->public_key_setting(), prehashed, package()), "verified");
    EXPECT_EQ(error_of(key_->public_key_setting(), legacy, package()), "verified");
    // Confirms the trusted comment that was signed is read back from the signature.
    EXPECT_EQ(parse_signature(prehashed).trusted_comment, "kilomark test");
}

TEST_F(MinisignTest, ReadsThePublicKeyInEachWrittenForm) {
    const std::string file = key_->public_key_file();
    // Drops the key file's first line, leaving only the key line.
    const std::string key_line = file.substr(file.find('\n') + 1);
    const PublicKey from_setting = parse_public_key(key_->public_key_setting());
    for (const std::string& text : {file, key_line}) {
        const PublicKey key = parse_public_key(text);
        // Each written form must give the same key bytes and key id as the setting.
        EXPECT_EQ(key.key, from_setting.key);
        EXPECT_EQ(key.key_id, from_setting.key_id);
    }
}

TEST_F(MinisignTest, RefusesAnyChangeToPackageSignatureOrComment) {
    const std::string signature = key_->sign(package_path());
    const std::string legacy = key_->sign(package_path(), true);
    auto changed = package();
    // Flips the lowest bit of the package's last byte.
    changed.back() ^= 1;

    // The trusted comment edited by hand: the file's signature still holds, the global one does not.
    std::string edited_comment = signature;
    // 13 is the length of "kilomark test", so exactly that comment is replaced.
    edited_comment.replace(edited_comment.find("kilomark test"), 13, "kilomark 9.9.9");

    TempFolder other_folder;
    const MinisignKey other_key(other_folder.path());
    // The same package signed by a second key, so the key is the only difference.
    const std::string by_other_key = other_key.sign(package_path());

    std::string signature_lines = signature;
    // line2 is the first character of the signature file's second line.
    const std::size_t line2 = signature_lines.find('\n') + 1;
    // Swaps one character between 'A' and 'B', so the text stays valid base64 but decodes to a
    // different signature.
    signature_lines[line2 + 20] = signature_lines[line2 + 20] == 'A' ? 'B' : 'A';  // one bit of the signature

    struct Case {
        const char* name;
        std::string key;
        std::string signature;
        std::vector<std::uint8_t> data;
        std::string want;
    };
    const Case cases[] = {
        {"package changed (prehashed)", key_->public_key_setting(), signature, changed,
         "the update's signature does not match its package"},
        {"package changed (legacy)", key_->public_key_setting(), legacy, changed,
         "the update's signature does not match its package"},
        {"signature changed", key_->public_key_setting(), signature_lines, package(),
         "the update's signature does not match its package"},
        {"trusted comment changed", key_->public_key_setting(), edited_comment, package(),
         "the update signature's trusted comment has been altered"},
        {"signed by another key", key_->public_key_setting(), by_other_key, package(),
         "the update was signed with another key than this build trusts"},
        {"no key in this build", "", signature, package(), "this build has no update public key"},
        {"key not base64", "not a key!", signature, package(), "the update public key is not valid base64"},
        {"signature file cut short", key_->public_key_setting(), signature.substr(0, signature.find("trusted")),
         package(), "the update signature is not a minisign signature file"},
    };
    // Each case goes through error_of, which base64-encodes its signature.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.key, c.signature, c.data), c.want) << c.name;

    try {
        // Called directly, because error_of would encode "%%%" into valid base64.
        verify_package(key_->public_key_setting(), "%%%", package());
        ADD_FAILURE() << "a signature that is not base64 was accepted";
    } catch (const UpdateError& e) {
        EXPECT_STREQ(e.what(), "the update signature is not valid base64");
    }
}

}  // namespace
}  // namespace kilomark::updater
