#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The shell logs to standard error only; the core writes through this so tests can read it.
class Log {
 public:
  virtual ~Log() = default;
  virtual void line(std::string_view text) = 0;
};

// Writes each line to standard error, one write per line so that lines from several threads
// never interleave.
class StderrLog final : public Log {
 public:
  void line(std::string_view text) override;
};

inline constexpr std::string_view kLogTag = "[orvane]";

// "[orvane] fatal: <message>"
void log_fatal(Log& log, std::string_view message);

}  // namespace orvane
