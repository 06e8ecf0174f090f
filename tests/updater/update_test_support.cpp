/*
 * Gives the updater tests throwaway folders, child processes and local servers. run starts a
 * program, waits for it and returns its exit code and standard output, with the caller's
 * environment plus any overrides; MinisignKey uses run to make a key pair without a password and
 * to sign files with a chosen trusted comment. LocalServer starts Python with the arguments its
 * subclass constructors choose, learns the listening port from the first line the child prints,
 * and stops and reaps the process when destroyed. TempFolder makes a unique folder under the
 * system temporary directory and deletes it with its contents on destruction.
 */
#include "update_test_support.h"

#include <arpa/inet.h>
#include <glib.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kilomark::updater::testing {

namespace {

// The pointers point into `texts`, so the strings must outlive the result and stay unchanged; the
// trailing null ends the argv or environment list.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Inherited variables whose names also appear in `extra` are dropped, so each override appears
// once. For example, with an inherited PATH=/bin and an extra KILOMARK_TEST_UPDATE_ENDPOINT, PATH
// stays and any inherited endpoint is replaced by the given value; an entry without '=' is matched
// on its whole text.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!extra.contains(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
    return environment;
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kilomark-updater-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern string itself becomes the folder's
    // path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Errors are ignored so that the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

RunResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment_with(environment);
    auto arg_pointers = c_strings(args);
    auto env_pointers = c_strings(env);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Without G_SPAWN_SEARCH_PATH the first argument must be a path to the program; only standard
    // output is captured, and the child keeps the caller's standard input.
    if (!g_spawn_sync(nullptr, arg_pointers.data(), env_pointers.data(), G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr,
                      &out, nullptr, &status, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(argv.front() + " could not run: " + message);
    }
    // A child ended by a signal rather than an exit reports status -1.
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out ? out : ""};
    g_free(out);
    return result;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::string base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out = encoded;
    g_free(encoded);
    return out;
}

MinisignKey::MinisignKey(const fs::path& folder)
    : public_file_(folder / "test.pub"), secret_file_(folder / "test.key") {
    // -W makes a secret key without a password, so signing never prompts; -f overwrites an
    // existing pair in the folder.
    const auto made = run({KILOMARK_MINISIGN, "-G", "-W", "-f", "-p", public_file_.string(), "-s", secret_file_.string()});
    if (made.status != 0) throw std::runtime_error("minisign -G failed: " + made.out);
}

std::string MinisignKey::sign(const fs::path& file, bool legacy, const std::string& comment) const {
    const fs::path signature = file.string() + ".minisig";
    std::vector<std::string> argv = {KILOMARK_MINISIGN, "-S", "-s", secret_file_.string(), "-m", file.string(),
                                     "-x", signature.string(), "-t", comment};
    if (legacy) argv.push_back("-l");
    const auto signed_ = run(argv);
    if (signed_.status != 0) throw std::runtime_error("minisign -S failed: " + signed_.out);
    return read_file(signature);
}

namespace {

// Answers every request with a Content-Length of `length`, then sends one byte per interval, so a
// client only finishes after length × interval.
constexpr const char* kDribbler = R"(
import socket, sys, threading, time
length, interval = int(sys.argv[1]), int(sys.argv[2]) / 1000
listener = socket.create_server(("127.0.0.1", 0))
print("Dribbling on port", listener.getsockname()[1], flush=True)
def answer(connection):
    with connection:
        connection.recv(65536)
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % length)
        for _ in range(length):
            time.sleep(interval)
            connection.sendall(b"x")
while True:
    threading.Thread(target=answer, args=(listener.accept()[0],), daemon=True).start()
)";

// Replies are looked up by request path without its leading slash, and an unknown path gets an
// empty answer before the connection closes; with a certificate and a key it answers over TLS.
constexpr const char* kAnswerer = R"(
import json, socket, ssl, sys, threading
replies = json.loads(sys.argv[1])
context = None
if len(sys.argv) > 3:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
listener = socket.create_server(("127.0.0.1", 0))
print("Answering on port", listener.getsockname()[1], flush=True)
def answer(connection):
    try:
        if context:
            connection = context.wrap_socket(connection, server_side=True)
        with connection:
            request = connection.recv(65536).decode("latin-1")
            path = request.split(" ")[1] if " " in request else ""
            connection.sendall(replies.get(path.lstrip("/"), "").encode("latin-1"))
    except OSError:
        pass
while True:
    threading.Thread(target=answer, args=(listener.accept()[0],), daemon=True).start()
)";

std::vector<std::string> answerer_args(const std::map<std::string, std::string>& replies, const fs::path& certificate,
                                       const fs::path& key) {
    nlohmann::json by_name = nlohmann::json::object();
    for (const auto& [name, reply] : replies) by_name[name] = reply;
    std::vector<std::string> args = {"-c", kAnswerer, by_name.dump()};
    // An empty certificate path leaves the server on plain HTTP.
    if (!certificate.empty()) args.insert(args.end(), {certificate.string(), key.string()});
    return args;
}

}  // namespace

AnsweringServer::AnsweringServer(const std::map<std::string, std::string>& replies, const fs::path& certificate,
                                 const fs::path& key)
    : LocalServer(answerer_args(replies, certificate, key)) {}

SelfSignedCertificate::SelfSignedCertificate(const fs::path& folder)
    : certificate(folder / "certificate.pem"), key(folder / "key.pem") {
    // A P-256 key without a passphrase and a certificate valid for one day, issued to 127.0.0.1.
    const auto made = run({KILOMARK_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                           "/CN=127.0.0.1", "-keyout", key.string(), "-out", certificate.string()});
    if (made.status != 0) throw std::runtime_error("openssl could not make a certificate: " + made.out);
}

// Port 0 lets the system choose a free port, which the server then prints.
HttpServer::HttpServer(const fs::path& folder)
    : LocalServer({"-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.string()}) {}

DribblingServer::DribblingServer(int length, int interval_ms)
    : LocalServer({"-c", kDribbler, std::to_string(length), std::to_string(interval_ms)}) {}

LocalServer::LocalServer(std::vector<std::string> python_args) {
    // -u keeps Python's output unbuffered, so the port line arrives as soon as the server listens.
    std::vector<std::string> args = {KILOMARK_PYTHON3, "-u"};
    args.insert(args.end(), python_args.begin(), python_args.end());
    auto argv = c_strings(args);
    gint out_fd = -1;
    GError* error = nullptr;
    GPid pid = 0;
    // The child is not reaped automatically, so waitpid can collect it later; its standard error
    // is discarded.
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &pid, nullptr, &out_fd, nullptr, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("the HTTP server could not start: " + message);
    }
    pid_ = pid;
    // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..." once it listens.
    FILE* out = fdopen(out_fd, "r");
    char line[512] = {};
    const bool got_line = out && std::fgets(line, sizeof line, out);
    if (out) std::fclose(out);
    // Every server prints " port N" on its first line: from "Dribbling on port 40123", strstr
    // finds " port 40123" and sscanf reads 40123.
    const char* port = got_line ? std::strstr(line, " port ") : nullptr;
    if (!port || std::sscanf(port, " port %d", &port_) != 1) {
        // A server that named no port is stopped and reaped before the error is thrown.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error(std::string("the server did not say its port: ") + line);
    }
}

LocalServer::~LocalServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// Port 0 makes the system pick a free loopback port; closing the socket right away leaves that
// port with no listener, so a connection to the returned address is refused.
std::string unreachable_url() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/downloads/latest.json";
}

}  // namespace kilomark::updater::testing
