// The workbook's ZIP container in its 64-bit form: only the sizes and offsets past a 32-bit field take
// it, and the files are read back whole by Python's zipfile and Info-ZIP's unzip. A lowered threshold
// reaches every part of that form in a small file; with KILOMARK_LARGE_FILE_TESTS=1 set, an entry past
// 4 GB is written as a stream too (several GB of disk and about a minute).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "commands/export/stored_zip_stream.h"
#include "read_back_tools.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;

struct ZipEntryOfTest {
    std::string name;
    std::uint64_t size;
    char fill;
};

// Writes the entries, each as pieces of up to `piece` bytes of its fill, and closes the container.
void write_stored_zip(const fs::path& file, const std::vector<ZipEntryOfTest>& entries, std::uint64_t zip64_from,
                      std::size_t piece = 64 * 1024) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    StoredZipStream zip(fd, zip64_from);
    for (const ZipEntryOfTest& entry : entries) {
        zip.begin_entry(entry.name);
        const std::string filled(piece, entry.fill);
        for (std::uint64_t left = entry.size; left > 0;) {
            const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
            zip.write(std::string_view(filled).substr(0, now));
            left -= now;
        }
        zip.end_entry();
    }
    zip.finish();
    ::close(fd);
}

std::string zip_entries_report(const std::vector<ZipEntryOfTest>& entries) {
    std::string report = "None\n";
    for (const ZipEntryOfTest& entry : entries) report += entry.name + " " + std::to_string(entry.size) + " 0\n";
    return report;
}

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each threshold puts other fields past it: none; the third entry's sizes and the directory's offset; every
// entry's sizes and all offsets but the first; everything, the first offset (0) included.
TEST(StoredZipStream, The64BitFormWhereAFieldPassesIt) {
    const std::vector<ZipEntryOfTest> entries = {
        {"a.txt", 3000, 'a'}, {"b.txt", 10, 'b'}, {"c.txt", 5000, 'c'}, {"empty.txt", 0, 'd'}};
    const struct {
        std::uint64_t zip64_from;
        bool end_record;   // the 64-bit end record and its locator
        int descriptors;   // entries whose sizes follow their data
    } cases[] = {{kZip64From, false, 0}, {4000, true, 1}, {1, true, 3}, {0, true, 4}};
    testing::TempFolder folder;
    for (const auto& test : cases) {
        const fs::path file = folder.path() / ("from-" + std::to_string(test.zip64_from) + ".zip");
        write_stored_zip(file, entries, test.zip64_from, 700);
        EXPECT_EQ(testing::python_zip_report(file), zip_entries_report(entries)) << test.zip64_from;
        const std::string unzip = testing::unzip_test_report(file);
        EXPECT_NE(unzip.find("No errors detected"), std::string::npos) << test.zip64_from << ": " << unzip;
        const std::string bytes = file_bytes(file);
        EXPECT_EQ(bytes.find("PK\x06\x06") != std::string::npos, test.end_record) << test.zip64_from;
        EXPECT_EQ(bytes.find("PK\x06\x07") != std::string::npos, test.end_record) << test.zip64_from;
        int descriptors = 0;
        for (auto at = bytes.find("PK\x07\x08"); at != std::string::npos; at = bytes.find("PK\x07\x08", at + 1)) {
            ++descriptors;
        }
        EXPECT_EQ(descriptors, test.descriptors) << test.zip64_from;
    }
}

// An entry past 4 GB written as a stream, then one that starts past it: both read back whole.
TEST(StoredZipStream, EntriesPastFourGigabytesReadBackWhole) {
    const char* wanted = std::getenv("KILOMARK_LARGE_FILE_TESTS");
    if (!wanted || std::string_view(wanted) != "1") GTEST_SKIP() << "set KILOMARK_LARGE_FILE_TESTS=1 to run it";
    testing::TempFolder folder;
    const fs::path file = folder.path() / "large.zip";
    const std::vector<ZipEntryOfTest> entries = {
        {"zeros.bin", (std::uint64_t{1} << 32) + (std::uint64_t{1} << 26), '\0'}, {"after.txt", 5, 'x'}};
    write_stored_zip(file, entries, kZip64From, 1 << 20);
    EXPECT_EQ(testing::python_zip_report(file), zip_entries_report(entries));
    const std::string unzip = testing::unzip_test_report(file);
    EXPECT_NE(unzip.find("No errors detected"), std::string::npos) << unzip;
}

}  // namespace
}  // namespace kilomark
