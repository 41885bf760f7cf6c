#pragma once
// The one-time address that lets a browser on this machine into desktop mode when the
// service runs without the shell: opening it sets the desktop cookie.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace orvane::auth {

class LocalLink {
 public:
  // A fresh token, replacing any earlier one; valid for `lifetime`.
  std::string issue(std::chrono::seconds lifetime = std::chrono::minutes(10));
  // True once for the current token while it is valid.
  bool redeem(const std::string& token);

 private:
  std::mutex mutex_;
  std::optional<std::string> tokenHash_;
  std::chrono::steady_clock::time_point expiry_;
};

}  // namespace orvane::auth
