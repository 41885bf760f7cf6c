/*
 * Runs an SMTP server on a loopback port chosen by the OS and records each message it receives.
 * The constructor binds and listens, then starts a thread that accepts one connection at a time
 * and runs session on it until the client sends QUIT or disconnects. A session answers greetings,
 * AUTH PLAIN and LOGIN, the envelope commands, DATA, RSET, NOOP and QUIT, filling a Message that
 * DATA appends to the list under mutex_. Tests read copies of that list through messages or
 * waitFor. The destructor closes the listener so that the blocked accept fails and the thread
 * ends.
 */
#pragma once
// Test support: a small SMTP server on loopback that accepts every message and keeps it, so a
// test can check what the service really sent over the wire (envelope, login, message text).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/beast/core/detail/base64.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

class SmtpSink {
 public:
  struct Message {
    std::string mailFrom;                 // envelope sender, without brackets
    std::vector<std::string> recipients;  // envelope recipients, without brackets
    std::string data;                     // the message as received, dot-stuffing undone
    std::string user;                     // credentials given by AUTH, decoded
    std::string password;
  };

  SmtpSink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the OS choose; getsockname below reads the port it picked.
    addr.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0)
      throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, after port_ is set and the socket is listening.
    thread_ = std::thread([this] { serve(); });
  }

  ~SmtpSink() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    // The join also waits for any session in progress, which ends only when its client quits or
    // disconnects.
    if (thread_.joinable()) thread_.join();
  }

  uint16_t port() const { return port_; }

  // Returns a copy taken under the lock, so callers never share storage with the serving thread.
  std::vector<Message> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }

  // Waits until at least `count` messages arrived (the service answers only after delivery,
  // so this rarely waits at all).
  std::vector<Message> waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto m = messages(); m.size() >= count) return m;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // At the deadline this returns whatever has arrived, possibly fewer than `count` messages, so
    // callers must check the size.
    return messages();
  }

 private:
  static std::string decode64(const std::string& in) {
    namespace b64 = boost::beast::detail::base64;
    // decoded_size is an upper bound; the resize keeps only the bytes actually written.
    std::string out(b64::decoded_size(in.size()), '\0');
    auto [written, read] = b64::decode(out.data(), in.data(), in.size());
    out.resize(written);
    return out;
  }

  static std::string between(const std::string& line, char open, char close) {
    // Takes the first opening and the last closing character: "MAIL FROM:<a@b>" gives "a@b", and a
    // line without both gives an empty string.
    auto a = line.find(open), b = line.rfind(close);
    if (a == std::string::npos || b == std::string::npos || b < a) return {};
    return line.substr(a + 1, b - a - 1);
  }

  // Connections are served one after another, so a second client waits in the backlog until the
  // current session ends.
  void serve() {
    while (!stopping_) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      session(fd);
      ::close(fd);
    }
  }

  // One client, one command at a time; enough for one message per connection.
  void session(int fd) {
    std::string buffer;
    // Lines end only at CRLF; returns false when the peer closes the connection or recv fails.
    auto readLine = [&](std::string& line) {
      while (true) {
        auto pos = buffer.find("\r\n");
        if (pos != std::string::npos) {
          line = buffer.substr(0, pos);
          buffer.erase(0, pos + 2);
          return true;
        }
        char chunk[4096];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
      }
    };
    auto reply = [&](const std::string& text) {
      std::string out = text + "\r\n";
      ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    };
    auto takePlain = [](Message& m, const std::string& encoded) {
      // "\0user\0password"
      std::string plain = decode64(encoded);
      // For "\0bob\0pw", first is 0 and second is 4, so user becomes "bob" and password "pw".
      // Without two NULs, the credentials stay as they were.
      auto first = plain.find('\0'), second = plain.find('\0', first + 1);
      if (first != std::string::npos && second != std::string::npos) {
        m.user = plain.substr(first + 1, second - first - 1);
        m.password = plain.substr(second + 1);
      }
    };

    Message current;
    reply("220 sink.test ESMTP");
    std::string line;
    while (readLine(line)) {
      std::string upper = line;
      // Commands match case-insensitively on the upper-case copy, while arguments are taken from
      // the original line.
      for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper.rfind("EHLO", 0) == 0) {
        reply("250-sink.test");
        reply("250-8BITMIME");
        reply("250 AUTH PLAIN LOGIN");
      } else if (upper.rfind("HELO", 0) == 0) {
        reply("250 sink.test");
      } else if (upper.rfind("AUTH PLAIN", 0) == 0) {
        // "AUTH PLAIN " is 11 characters, so anything after it is the initial response; otherwise
        // the client is prompted with 334 and its next line is used.
        std::string initial = line.size() > 11 ? line.substr(11) : "";
        if (initial.empty()) {
          reply("334 ");
          if (!readLine(initial)) return;
        }
        takePlain(current, initial);
        reply("235 2.7.0 Authentication successful");
      } else if (upper.rfind("AUTH LOGIN", 0) == 0) {
        std::string user, password;
        // The client answers each base64 prompt with its user name, then its password, both
        // base64-encoded.
        reply("334 VXNlcm5hbWU6");
        if (!readLine(user)) return;
        reply("334 UGFzc3dvcmQ6");
        if (!readLine(password)) return;
        current.user = decode64(user);
        current.password = decode64(password);
        reply("235 2.7.0 Authentication successful");
      } else if (upper.rfind("MAIL FROM:", 0) == 0) {
        current.mailFrom = between(line, '<', '>');
        reply("250 2.1.0 Ok");
      } else if (upper.rfind("RCPT TO:", 0) == 0) {
        current.recipients.push_back(between(line, '<', '>'));
        reply("250 2.1.5 Ok");
      } else if (upper == "DATA") {
        reply("354 End data with <CR><LF>.<CR><LF>");
        std::string dataLine;
        // Reads until a lone "." line, turning a leading ".." back into ".". If the connection
        // ends first, the text read so far is still stored.
        while (readLine(dataLine) && dataLine != ".") {
          if (dataLine.rfind("..", 0) == 0) dataLine.erase(0, 1);
          current.data += dataLine + "\r\n";
        }
        {
          std::lock_guard lock(mutex_);
          messages_.push_back(current);
        }
        // Credentials survive into the next message because AUTH happens once per connection,
        // while the envelope and text start empty.
        std::string user = current.user, password = current.password;
        current = Message{};
        current.user = user;
        current.password = password;
        reply("250 2.0.0 Ok: queued");
      } else if (upper == "RSET") {
        // Clears only the envelope, leaving credentials and any collected text as they are.
        current.mailFrom.clear();
        current.recipients.clear();
        reply("250 Ok");
      } else if (upper == "NOOP") {
        reply("250 Ok");
      } else if (upper == "QUIT") {
        reply("221 Bye");
        return;
      } else {
        // STARTTLS and any other command fall through here, so a client can never switch the
        // session to TLS.
        reply("502 5.5.2 Command not recognised");
      }
    }
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Message> messages_;
};

// A loopback port on which nothing listens (bound, then released).
inline uint16_t closedLoopbackPort() {
  // The port is bound and then released, so nothing listens on it when it is returned.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace orvane::testing
