#pragma once
// What the updater's tests need around them: a temporary folder, running programs, a minisign key pair
// made by the real minisign, and a local HTTP server over a folder.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kilomark::updater::testing {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs a program to its end with extra environment variables; stdout is captured, stderr is kept.
RunResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {});

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);
std::vector<std::uint8_t> bytes_of(const std::string& text);
std::string base64(const std::string& bytes);

// A throw-away key pair, made without a password by `minisign -G -W`.
class MinisignKey {
public:
    explicit MinisignKey(const fs::path& folder);
    // The public-key file's text, as the build setting carries it: base64 of the whole file.
    std::string public_key_setting() const { return base64(read_file(public_file_)); }
    std::string public_key_file() const { return read_file(public_file_); }
    // Signs a file; legacy signs the file itself (-l), otherwise its BLAKE2b-512 digest.
    std::string sign(const fs::path& file, bool legacy = false, const std::string& comment = "kilomark test") const;

private:
    fs::path public_file_;
    fs::path secret_file_;
};

// A python3 server on 127.0.0.1 that says "... port <n> ..." on its first output line once it listens;
// stopped by the destructor.
class LocalServer {
public:
    explicit LocalServer(std::vector<std::string> python_args);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    std::string url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// `python3 -m http.server` over a folder, on a free port.
class HttpServer : public LocalServer {
public:
    explicit HttpServer(const fs::path& folder);
};

// Answers every GET with 200 and a body of `length` bytes that it sends one byte every `interval_ms`.
class DribblingServer : public LocalServer {
public:
    DribblingServer(int length, int interval_ms);
};

// Answers a GET of a name in `replies` with the bytes given for it, as they are, and closes the
// connection; over TLS with the certificate and key files given (a self-signed certificate no system
// trusts).
class AnsweringServer : public LocalServer {
public:
    explicit AnsweringServer(const std::map<std::string, std::string>& replies, const fs::path& certificate = {},
                             const fs::path& key = {});
    std::string https_url(const std::string& name) const { return "https" + url(name).substr(4); }
};

// A self-signed certificate for 127.0.0.1 and its key, made by openssl in `folder`.
struct SelfSignedCertificate {
    explicit SelfSignedCertificate(const fs::path& folder);
    fs::path certificate;
    fs::path key;
};

// An address on which nothing listens: a port that was free a moment ago.
std::string unreachable_url();

}  // namespace kilomark::updater::testing
