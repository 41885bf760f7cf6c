/*
 * Formats a Terminated status for log lines, writing "none" for an absent exit code or signal.
 */
#include "core/service_events.hpp"

namespace orvane {

std::string describe_exit_status(const Terminated& status) {
  const auto part = [](const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string("none");
  };
  return "code: " + part(status.code) + ", signal: " + part(status.signal);
}

}  // namespace orvane
