/*
 * Writes each log line together with its line feed in a single fwrite, then flushes at once.
 */
#include "core/log.hpp"

#include <cstdio>
#include <string>

namespace orvane {

void StderrLog::line(std::string_view text) {
  std::string out(text);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

void log_fatal(Log& log, std::string_view message) {
  std::string text(kLogTag);
  text += " fatal: ";
  text += message;
  log.line(text);
}

}  // namespace orvane
