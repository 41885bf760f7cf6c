/*
 * Starts the desktop-api binary in a forked child and exchanges HTTP with it over loopback.
 * ServiceProcess builds the child's environment from its Options: the data, uploads and dist
 * folders, desktop or hosted mode, and, for hosted runs on PostgreSQL, a database from
 * databaseFor. It then reads the child's stdout until a PORT= line appears, and later sends each
 * request through sendRaw on a fresh connection. Stderr goes to a file in the object's temporary
 * folder; stop signals and reaps the child and also runs on destruction. runToExit covers runs
 * that are expected to quit, capturing the exit code and both output streams.
 */
#pragma once
// Test support: runs the real desktop-api binary with a temporary data folder and talks HTTP
// to it. Header-only so every integration test file can include it.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "support/postgres.hpp"
#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

namespace fs = std::filesystem;

// The default Options::secret, passed to desktop children as ORVANE_DESKTOP_SECRET;
// desktopCookieHeader builds its cookie from the same value, so default clients match default
// services.
inline const std::string kTestSecret = "test-secret-0123456789-abcdefghijklmnop";

struct HttpResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower case
  std::string body;

  // Returns the first value found, or an empty string when the header is absent; the name must be
  // given in lower case because sendRaw stores names lowered.
  std::string header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return {};
  }
  // Keeps every value for headers that can repeat, in the order the server sent them.
  std::vector<std::string> headersNamed(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : headers)
      if (k == name) out.push_back(v);
    return out;
  }
  // boost::json::parse throws on a body that is not valid JSON.
  boost::json::value json() const { return boost::json::parse(body); }
};

struct HttpRequest {
  std::string method = "GET";
  std::string target = "/";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// One request on a fresh connection to 127.0.0.1:port.
inline HttpResponse sendRaw(uint16_t port, const HttpRequest& r) {
  namespace asio = boost::asio;
  namespace beast = boost::beast;
  namespace http = beast::http;
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  // 11 selects HTTP/1.1.
  http::request<http::string_body> req{http::string_to_verb(r.method), r.target, 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& [k, v] : r.headers) req.set(k, v);
  // An empty POST, PUT or PATCH still goes out with Content-Length: 0, while an empty GET carries
  // no length header at all.
  if (!r.body.empty() || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
    req.body() = r.body;
    req.prepare_payload();
  }
  // A server may answer (413) and stop reading before the whole body is sent: keep going
  // and read its answer.
  beast::error_code writeError;
  http::write(stream, req, writeError);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Responses larger than 64 MiB make the read below throw.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD answer has no body even when its Content-Length describes one, so the parser must not
  // wait for it.
  if (r.method == "HEAD") parser.skip(true);
  http::read(stream, buffer, parser);
  auto& res = parser.get();
  HttpResponse out;
  out.status = static_cast<int>(res.result_int());
  for (const auto& f : res) {
    std::string name(f.name_string());
    // Lowercasing makes lookups independent of how the server spells header names.
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.headers.emplace_back(name, std::string(f.value()));
  }
  out.body = res.body();
  beast::error_code ec;
  // Shutdown errors go into ec and are dropped, because the response is already complete.
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  return out;
}

// The PostgreSQL database of a hosted service's data folder, made on first use.
inline std::string databaseFor(const fs::path& dataDir) {
  static std::mutex mutex;
  static std::map<std::string, std::string> urls;
  std::lock_guard lock(mutex);
  // The key is the absolute, normalized path, so "d/./x" and "d/x" share one database, and a
  // service restarted on the same folder gets the same URL back.
  auto& url = urls[fs::absolute(dataDir).lexically_normal().string()];
  // The database is created on the first lookup only; the static mutex serializes services that
  // start concurrently.
  if (url.empty()) url = TestDatabases::instance().create();
  return url;
}

// The real service, started in a child process; stopped (SIGTERM, then SIGKILL) at destruction.
class ServiceProcess {
 public:
  struct Options {
    bool desktop = true;
    std::string secret = kTestSecret;
    std::map<std::string, std::string> env;  // extra or overriding variables
    std::vector<std::string> args;
    std::optional<fs::path> dataDir;  // default: a fresh temporary folder
    fs::path distPath;                // default: an empty folder inside the data folder
  };

  ServiceProcess() : ServiceProcess(Options{}) {}
  explicit ServiceProcess(Options options) : options_(std::move(options)) {
    // temp_ is declared before dataDir_, so it exists by the time the constructor body uses its
    // path.
    dataDir_ = options_.dataDir ? *options_.dataDir : temp_.path() / "data";
    if (options_.distPath.empty()) {
      options_.distPath = temp_.path() / "dist";
      fs::create_directories(options_.distPath);
    }
    // start throws when no port is announced, so a constructed object always has a live port.
    start();
  }
  ~ServiceProcess() { stop(); }

  uint16_t port() const { return port_; }
  // True when this service keeps its data in PostgreSQL rather than in its SQLite file.
  bool usesPostgres() const { return !options_.desktop && testsUsePostgres(); }
  const fs::path& dataDir() const { return dataDir_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Everything the service wrote on standard error so far.
  std::string stderrText() const {
    std::ifstream in(stderrFile());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string stdoutText() const { return stdout_; }
  // Reaps the child without blocking; once it is reaped, pid_ becomes -1, so later calls return
  // false and stop does nothing.
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      exitStatus_ = status;
      return false;
    }
    return true;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 100 polls of 20 ms give the child about two seconds to exit on SIGTERM before SIGKILL.
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitStatus_ = status;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (stdoutFd_ >= 0) close(stdoutFd_);
    stdoutFd_ = -1;
  }

  // Requests as a browser page of this service would send them (own Origin on writes).
  HttpResponse request(const std::string& method, const std::string& target, const std::string& body = {},
                       std::vector<std::pair<std::string, std::string>> headers = {}) const {
    // Header names are compared case-sensitively, so a caller overrides the defaults only with the
    // exact spellings "Origin" and "Content-Type".
    HttpRequest r{method, target, body, std::move(headers)};
    bool hasOrigin = false, hasType = false;
    for (const auto& [k, v] : r.headers) {
      if (k == "Origin") hasOrigin = true;
      if (k == "Content-Type") hasType = true;
    }
    if (!hasOrigin && method != "GET" && method != "HEAD") r.headers.emplace_back("Origin", origin());
    // Any non-empty body is labelled JSON, raw text included, unless the caller passes its own
    // Content-Type.
    if (!hasType && !body.empty()) r.headers.emplace_back("Content-Type", "application/json");
    return sendRaw(port_, r);
  }

 private:
  fs::path stderrFile() const { return temp_.path() / "stderr.txt"; }

  void start() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::map<std::string, std::string> env = {
        {"DATA_DIR", dataDir_.string()},
        {"UPLOADS_DIR", (dataDir_ / "uploads").string()},
        {"DIST_PATH", options_.distPath.string()},
        {"IS_DESKTOP", options_.desktop ? "true" : "false"},
        {"NODE_ENV", "production"},
        {"DISABLE_ENCRYPTION", "false"},
    };
    // Hosted services bind loopback port 0 so the OS picks a free port; in either mode the port is
    // learned from the PORT= line on stdout.
    if (options_.desktop) {
      if (!options_.secret.empty()) env["ORVANE_DESKTOP_SECRET"] = options_.secret;
    } else {
      env["HOST"] = "127.0.0.1";
      env["PORT"] = "0";
      // The same suite runs on either engine: a hosted service gets its own PostgreSQL
      // database, kept with its data folder so that a restart finds its data again.
      if (testsUsePostgres()) env["DATABASE_URL"] = databaseFor(dataDir_);
    }
    // Applied last, so test variables override every default above, DATA_DIR included.
    for (const auto& [k, v] : options_.env) env[k] = v;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // Child side: stdout goes to the pipe, stderr is appended to the file, stdin comes from
    // /dev/null, and clearenv leaves only the listed variables. If execv fails, the child exits
    // with 127.
    if (pid_ == 0) {
      dup2(out[1], 1);
      int err = open(stderrFile().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(err, 2);
      int devnull = open("/dev/null", O_RDONLY);
      dup2(devnull, 0);
      close(out[0]);
      close(out[1]);
      clearenv();
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> argv;
      std::string exe = DESKTOP_API_PATH;
      argv.push_back(exe.data());
      for (auto& a : options_.args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child closes stdout.
    close(out[1]);
    stdoutFd_ = out[0];
    // Non-blocking reads let the loop check the deadline and the child's liveness between chunks.
    fcntl(stdoutFd_, F_SETFL, O_NONBLOCK);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      char buf[256];
      ssize_t n = read(stdoutFd_, buf, sizeof buf);
      if (n > 0) stdout_.append(buf, static_cast<size_t>(n));
      // For output "PORT=41234\n", pos is 0 and nl is 10, so substr(5, 5) yields "41234". Output
      // after the first such line is never read.
      auto pos = stdout_.find("PORT=");
      auto nl = pos == std::string::npos ? std::string::npos : stdout_.find('\n', pos);
      if (nl != std::string::npos) {
        port_ = static_cast<uint16_t>(std::stoi(stdout_.substr(pos + 5, nl - pos - 5)));
        return;
      }
      // A return of -1 (no data yet) keeps polling; end of file or an exited child ends the wait
      // early.
      if (n == 0 || !running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("desktop-api did not announce its port; stderr: " + stderrText());
  }

  Options options_;
  TempDir temp_;
  fs::path dataDir_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int exitStatus_ = 0;
  std::string stdout_;
  uint16_t port_ = 0;
};

inline std::string desktopCookieHeader(const std::string& secret = kTestSecret) {
  return "orvane_desktop=" + secret;
}

// Runs the binary to completion (for start-up failures); returns exit code and stderr.
struct RunResult {
  int exitCode;
  std::string stdoutText;
  std::string stderrText;
};
// Unlike ServiceProcess, the child sees exactly `env` and nothing else, and its output goes to
// files rather than a pipe.
inline RunResult runToExit(const std::map<std::string, std::string>& env, int timeoutSeconds = 10,
                           std::vector<std::string> args = {}) {
  TempDir tmp;
  fs::path outFile = tmp.path() / "out", errFile = tmp.path() / "err";
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(outFile.c_str(), O_WRONLY | O_CREAT, 0600), e = open(errFile.c_str(), O_WRONLY | O_CREAT, 0600);
    dup2(o, 1);
    dup2(e, 2);
    clearenv();
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::string exe = DESKTOP_API_PATH;
    std::vector<char*> argv{exe.data()};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Polls every 10 ms. On timeout the child is killed and reaped, and the result is -1 with
  // "timeout" as its stderr text.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return {-1, "", "timeout"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  // A child ended by a signal reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outFile), slurp(errFile)};
}

}  // namespace orvane::testing
