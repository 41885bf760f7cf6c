/*
 * Test doubles for the supervision code: a log that records lines, a process handle that counts
 * kill calls, a hand-set clock, an event stream replayed from a script, and a host that records
 * dialogs, window requests and exit requests in call order. ScriptedStream and FakeClock share
 * time, because consuming a step advances the clock. Code that computes deadlines from the clock
 * therefore sees time pass exactly as scripted. FakeHost reads the log and the service slot at the
 * moment a dialog is shown, so tests can check what had been logged by then and whether the
 * service was still held.
 */
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app_host.hpp"
#include "core/child_process.hpp"
#include "core/log.hpp"
#include "core/service_events.hpp"
#include "core/service_slot.hpp"

namespace orvane::testing {

class FakeLog final : public Log {
 public:
  // Appends under the mutex, so lines can come from several threads without corrupting the vector.
  void line(std::string_view text) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(text);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// Counts kills; can be told to fail them.
class FakeProcess final : public ProcessHandle {
 public:
  // The counter is shared with the test, so the count stays readable after the handle is
  // destroyed. When kill_error is set, every kill returns it.
  explicit FakeProcess(std::shared_ptr<int> kills, std::optional<std::string> kill_error = {})
      : kills_(std::move(kills)), kill_error_(std::move(kill_error)) {}
  std::optional<std::string> kill() override {
    ++*kills_;
    return kill_error_;
  }

 private:
  std::shared_ptr<int> kills_;
  std::optional<std::string> kill_error_;
};

class FakeClock final : public Clock {
 public:
  SteadyTime now() const override { return current; }
  SteadyTime current{std::chrono::hours(1)};
};

// A stream played from a script. Each step is an event (optionally taking some time before
// it arrives) or the wait running out. Records every deadline it was asked to honour.
class ScriptedStream final : public ServiceEventStream {
 public:
  struct Step {
    std::optional<ServiceEvent> event;  // nullopt: nothing arrives before the deadline
    std::chrono::milliseconds after{0};
  };

  ScriptedStream(FakeClock& clock, std::vector<Step> steps)
      : clock_(clock), steps_(steps.begin(), steps.end()) {}

  // Every call records its deadline, and an empty script reports Ended. A step with no event, or
  // whose delay would reach or pass the deadline, is consumed as a timeout with the clock set to
  // the deadline, so its event is lost rather than deferred. Example: clock at 1 h, step after 50
  // ms, deadline 1 h + 50 ms. Since 50 ms is not below the deadline, the result is TimedOut and
  // the clock jumps to the deadline.
  Next next_until(SteadyTime deadline) override {
    deadlines.push_back(deadline);
    if (steps_.empty()) return Ended{};
    Step step = steps_.front();
    steps_.pop_front();
    if (!step.event || clock_.current + step.after >= deadline) {
      clock_.current = deadline;
      return TimedOut{};
    }
    clock_.current += step.after;
    return *step.event;
  }

  // Applies the step's delay with no deadline and returns its event. A silence step and an empty
  // script both give nullopt, so the caller cannot tell them apart.
  std::optional<ServiceEvent> next() override {
    if (steps_.empty()) return std::nullopt;
    Step step = steps_.front();
    steps_.pop_front();
    clock_.current += step.after;
    return step.event;
  }

  std::size_t steps_left() const { return steps_.size(); }
  std::vector<SteadyTime> deadlines;

 private:
  FakeClock& clock_;
  std::deque<Step> steps_;
};

// Script step builders. Only output lines take a delay; termination, error and silence steps
// arrive at once.
inline ScriptedStream::Step out(std::string bytes, std::chrono::milliseconds after = {}) {
  return {StdoutLine{std::move(bytes)}, after};
}
inline ScriptedStream::Step err(std::string bytes, std::chrono::milliseconds after = {}) {
  return {StderrLine{std::move(bytes)}, after};
}
inline ScriptedStream::Step exited(int code) { return {Terminated{code, std::nullopt}, {}}; }
inline ScriptedStream::Step killed_by(int signal) { return {Terminated{std::nullopt, signal}, {}}; }
inline ScriptedStream::Step facility_error(std::string text) {
  return {FacilityError{std::move(text)}, {}};
}
inline ScriptedStream::Step silence() { return {std::nullopt, {}}; }

// Records what the supervision task asked of the application, in order.
class FakeHost final : public AppHost {
 public:
  // Holds references, so the log and slot must outlive the host.
  FakeHost(FakeLog& log, ServiceSlot& slot) : log_(log), slot_(slot) {}

  void show_error_dialog(const std::string& title, const std::string& message) override {
    calls.push_back("dialog");
    // Snapshots whether the slot is still occupied and how many log lines existed at this moment.
    dialogs.push_back({title, message, slot_.occupied(), log_.lines.size()});
  }
  std::optional<Failure> open_main_window(const MainWindowRequest& request) override {
    calls.push_back("window");
    windows.push_back(request);
    // Returns window_failure, so a test sets it beforehand to make opening the main window fail.
    return window_failure;
  }
  void request_exit(int code) override {
    calls.push_back("exit");
    exit_codes.push_back(code);
  }

  struct Dialog {
    std::string title;
    std::string message;
    bool service_still_in_slot;
    std::size_t log_lines_before;
  };
  std::vector<std::string> calls;
  std::vector<Dialog> dialogs;
  std::vector<MainWindowRequest> windows;
  std::vector<int> exit_codes;
  std::optional<Failure> window_failure;

 private:
  FakeLog& log_;
  ServiceSlot& slot_;
};

}  // namespace orvane::testing
