#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

namespace orvane {

// One line of the service's standard output or error, as raw bytes; the line feed that ended
// it is removed, a carriage return before it is kept.
struct StdoutLine {
  std::string bytes;
};
struct StderrLine {
  std::string bytes;
};
// The child-process facility could not read or watch the service.
struct FacilityError {
  std::string text;
};
// The service process ended, with its exit code or the signal that ended it.
struct Terminated {
  std::optional<int> code;
  std::optional<int> signal;
};

using ServiceEvent = std::variant<StdoutLine, StderrLine, FacilityError, Terminated>;

// "code: 1, signal: none"
std::string describe_exit_status(const Terminated& status);

using SteadyTime = std::chrono::steady_clock::time_point;

// The ordered events of the running service. Only the supervision task reads it.
class ServiceEventStream {
 public:
  struct TimedOut {};
  struct Ended {};
  using Next = std::variant<ServiceEvent, TimedOut, Ended>;

  virtual ~ServiceEventStream() = default;
  // The next event, or TimedOut once `deadline` has passed, or Ended when the facility
  // closed the stream.
  virtual Next next_until(SteadyTime deadline) = 0;
  // The next event, or nullopt when the stream has ended.
  virtual std::optional<ServiceEvent> next() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SteadyTime now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  SteadyTime now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace orvane
