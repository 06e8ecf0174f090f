// Build-time tool: compresses every file of the interface's build output with Brotli and writes a C++
// source holding the table the program serves its pages from.
//   kilomark_embed_assets <dist folder> <output .cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
    std::string key;  // URL path, starting with "/"
    std::string bytes;
};

std::vector<File> read_files(const fs::path& root) {
    std::vector<File> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) throw std::runtime_error("cannot read " + entry.path().string());
        files.push_back({"/" + fs::relative(entry.path(), root).generic_string(), std::move(bytes)});
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
    return files;
}

std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

// A C++ string literal; every byte outside plain printable ASCII as a three-digit octal escape, so no
// escape can swallow the character after it.
void write_literal(std::ostream& out, const std::string& bytes) {
    out << '"';
    std::size_t column = 0;
    for (unsigned char c : bytes) {
        if (column >= 100) {
            out << "\"\n    \"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out << c;
            column += 1;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out << escape;
            column += 4;
        }
    }
    out << '"';
}

std::string quoted(const std::string& text) {
    std::ostringstream out;
    write_literal(out, text);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <dist folder> <output.cpp>\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<File> files = read_files(argv[1]);
        std::ostringstream out;
        out << "// Generated at build time from the interface's build output; do not edit.\n"
               "#include \"assets.h\"\n\nnamespace kilomark::shell {\n\nnamespace {\n\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            out << "constexpr char kAsset" << i << "[] = ";
            write_literal(out, compress(files[i].bytes));
            out << ";\n";
        }
        out << "\n// Sorted by path.\nconstexpr AssetEntry kAssets[] = {\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            out << "    {" << quoted(files[i].key) << ", kAsset" << i << ", sizeof kAsset" << i << " - 1, "
                << files[i].bytes.size() << "},\n";
        }
        out << "};\n\n}  // namespace\n\nstd::span<const AssetEntry> embedded_assets() { return kAssets; }\n\n"
               "}  // namespace kilomark::shell\n";
        const fs::path target = argv[2];
        fs::create_directories(target.parent_path());
        const fs::path temporary = target.string() + ".tmp";
        std::ofstream(temporary, std::ios::binary) << out.str();
        fs::rename(temporary, target);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kilomark_embed_assets: %s\n", e.what());
        return 1;
    }
}
