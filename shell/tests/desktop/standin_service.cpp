// A small stand-in for the local API service, installed as `desktop-api` beside a copy of the
// shell in the desktop tests. It talks like the real service (lines on both streams, the
// port announcement, one loopback HTTP origin) and records what it saw in $STANDIN_STATE:
//   pid           its process id
//   environment   the variables the shell handed over (the secret only by its length)
//   requests.log  one line per request: method, path, whether the session cookie matched
//   reports.log   texts the test page sent back to /report
// The test page waits before its dialogs until the test creates $STANDIN_STATE/go.
// $STANDIN_MODE: "serve" (default), "silent" (never announces), "exit" (ends with code 3).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Returns the variable's value, or an empty string when it is unset, so callers never handle a
// null pointer.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

const std::string state_dir = env("STANDIN_STATE");

// Opens the file in the state folder in append mode on each call, creating it if needed, and adds
// one line ending in a newline. A failed write is not reported.
void append(const std::string& file, const std::string& line) {
  std::ofstream(state_dir + "/" + file, std::ios::app) << line << "\n";
}

// Decodes the query text that the page's encodeURIComponent produced. Each "%XY" becomes the byte
// with hex value XY, and "+" becomes a space, so "name%3Dx" turns into "name=x".
std::string url_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" is decoded only when two characters follow it; otherwise it is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      // Skips the two hex digits. The loop's own increment then moves past them to the next
      // character.
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

// Returns the value of the first header whose name matches exactly, case included, with leading
// spaces removed, or an empty string when there is none. Searching for "\r\n" plus the name keeps
// the request line from matching. A header on the last line, with no "\r\n" after it, yields
// everything up to the end of the text.
std::string header(const std::string& request, const std::string& name) {
  const std::string key = "\r\n" + name + ":";
  auto at = request.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  const auto end = request.find("\r\n", at);
  std::string value = request.substr(at, end - at);
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  return value;
}

// Sorts the Cookie header into three verdicts for the request log. It gives "missing" when no
// cookie has the session name. It gives "ok" when the first such cookie carries exactly the secret
// the shell was given and that secret is at least 32 characters long. It gives "wrong" in every
// other case, so a correct but shorter secret still counts as "wrong".
std::string cookie_verdict(const std::string& cookies) {
  const std::string secret = env("ORVANE_DESKTOP_SECRET");
  const std::string wanted = "orvane_desktop=" + secret;
  std::size_t start = 0;
  while (start < cookies.size()) {
    auto end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    // Only the first cookie with the session name decides the verdict; a later duplicate is never
    // examined.
    if (part.rfind("orvane_desktop=", 0) == 0) return part == wanted && secret.size() >= 32 ? "ok" : "wrong";
    start = end + 1;
  }
  return "missing";
}

// This page is served at "/". Each report is awaited before the next one, so reports.log lists the
// results in script order. The script probes the bridge object, posts a message with a made-up key
// straight to the script handler, sets the title and clicks two links. It then polls /go every 100
// ms before opening the blocking dialogs.
const char* kPage = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Page de test</title>
<style>html,body{margin:0;height:100%;background:#123456;color:#fff}</style></head>
<body><h1>Orvane test</h1>
<a id="web" target="_blank" href="https://example.invalid/aide"><span id="inner">aide</span></a>
<a id="ftp" target="_blank" href="ftp://example.invalid/f">ftp</a>
<script>
const report = (text) => fetch("/report?" + encodeURIComponent(text));
const error = async (promise) => { try { await promise; return "no error"; } catch (e) { return e.message; } };
(async () => {
  await report("bridge=" + typeof window.__ORVANE__);
  const bridge = window.__ORVANE__;
  await report("name=" + await bridge.invoke("app.name"));
  await report("version=" + await bridge.invoke("app.version"));
  await report("spawn=" + await error(bridge.invoke("shell.spawn", { program: "/bin/sh" })));
  await report("ask=" + await error(bridge.invoke("dialog.ask", { message: "?" })));
  await report("updater=" + JSON.stringify(await bridge.invoke("updater.check")));
  await report("install=" + await error(bridge.invoke("updater.downloadAndInstall", { rid: "x" })));
  const forged = await window.webkit.messageHandlers.orvane.postMessage(
      JSON.stringify({ key: "forged", command: "app.name", args: {} }));
  await report("forged=" + JSON.parse(forged).error);
  await bridge.invoke("window.setTitle", { title: "Orvane" });
  document.getElementById("inner").click();
  document.getElementById("ftp").click();
  await report("location=" + location.href);
  // The dialogs below block the page: wait until the test has looked at the painted page.
  while ((await (await fetch("/go")).text()) !== "yes") await new Promise((r) => setTimeout(r, 100));
  await report("confirm1=" + confirm("Supprimer la tâche ?"));
  await report("confirm2=" + confirm("Supprimer la section ?"));
  alert("Bonjour");
  await report("after-alert");
})();
</script></body></html>
)HTML";

// Handles one connection on its own thread. It reads up to the end of the headers, logs the
// request, answers from a fixed set of routes and closes the socket. A request body is never read,
// because every route is chosen from the request line alone.
void serve(int client) {
  std::string request;
  char buffer[4096];
  // Reading stops at the blank line that ends the headers, or when the peer closes or a read
  // fails. In those last two cases, whatever arrived is parsed as is.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::read(client, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const auto first_space = request.find(' ');
  const auto second_space = request.find(' ', first_space + 1);
  // Text without two spaces is not a request line, so the connection is closed with no answer and
  // no log line.
  if (first_space == std::string::npos || second_space == std::string::npos) {
    ::close(client);
    return;
  }
  const std::string method = request.substr(0, first_space);
  const std::string target = request.substr(first_space + 1, second_space - first_space - 1);
  // Every parsed request is logged, 404s included, so the test can see each path and its cookie
  // verdict.
  append("requests.log", method + " " + target + " cookie=" + cookie_verdict(header(request, "Cookie")));

  std::string status = "200 OK", type = "text/plain", body = "ok";
  if (target == "/") {
    type = "text/html; charset=utf-8";
    body = kPage;
  } else if (target == "/go") {
    body = std::ifstream(state_dir + "/go") ? "yes" : "no";
  } else if (target.rfind("/report?", 0) == 0) {
    // Skips the 8 characters of "/report?" and stores the decoded remainder as one line.
    append("reports.log", url_decode(target.substr(8)));
  } else {
    status = "404 Not Found", body = "absent";
  }
  // Content-Length together with "Connection: close" delimits a single response. "no-store" keeps
  // repeated /go polls from being answered out of a cache.
  const std::string response = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                               "\r\nCache-Control: no-store\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  (void)!::write(client, response.data(), response.size());
  ::close(client);
}

}  // namespace

int main() {
  append("pid", std::to_string(::getpid()));
  // These six lines are written even for unset variables, as "NAME=" with nothing after it.
  for (const char* name : {"DATA_DIR", "UPLOADS_DIR", "DIST_PATH", "DISABLE_ENCRYPTION", "IS_DESKTOP", "NODE_ENV"}) {
    append("environment", std::string(name) + "=" + env(name));
  }
  // The secret is recorded only by its length, so its value never reaches the state folder.
  append("environment", "SECRET_LENGTH=" + std::to_string(env("ORVANE_DESKTOP_SECRET").size()));

  const std::string mode = env("STANDIN_MODE");
  // Both streams get a line before the mode is applied, so the "exit" and "silent" modes also
  // produce output on each stream.
  std::cout << "stand-in starting" << std::endl;
  std::cerr << "caf\xE9 sur stderr  " << std::endl;

  if (mode == "exit") return 3;
  // Prints three lines but never the port announcement, then waits in pause() until a signal ends
  // the process.
  if (mode == "silent") {
    for (int i = 0; i < 3; ++i) std::cout << "still preparing " << i << std::endl;
    for (;;) ::pause();
  }

  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname reads back which one it chose.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // If bind, listen or getsockname fails, the process exits with code 2 and a message on stderr,
  // before any port line is printed.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("stand-in listen");
    return 2;
  }
  // std::endl flushes the announcement so a reader of the pipe sees the port at once.
  std::cout << "PORT=" << ntohs(address.sin_port) << std::endl;
  for (;;) {
    const int client = ::accept(listener, nullptr, nullptr);
    // Each connection gets a detached thread, so a request that is still waiting does not hold up
    // the page's other requests. A failed accept is skipped.
    if (client >= 0) std::thread(serve, client).detach();
  }
}
