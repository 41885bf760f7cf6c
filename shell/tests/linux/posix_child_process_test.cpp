/*
 * Exercises the POSIX child-process facility by spawning throw-away shell scripts and draining
 * their event streams. The tests cover line splitting on both streams, environment merging, exit
 * codes, signals, kill, start failures and sidecar resolution. Script writes a temporary file
 * under /tmp with a shell header and removes it on destruction. spawn yields a handle and an event
 * stream, and collect reads that stream until it ends or until a single 10-second deadline passes.
 * Each test builds its own facility and runs alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gtk/posix_child_process.hpp"

namespace orvane::linux_backend {
namespace {

using namespace std::chrono_literals;

// A throw-away executable script.
class Script {
 public:
  // mkstemp creates a uniquely named file, which is then rewritten with the shell header. Mode
  // 0600 instead of 0700 leaves it unexecutable, which is what the permission-denied case needs.
  explicit Script(const std::string& body, bool executable = true) {
    char name[] = "/tmp/orvane-child-XXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    path_ = name;
    std::ofstream(path_) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path_.c_str(), executable ? 0700 : 0600);
  }
  ~Script() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// terminated_last is cleared by every event and set only by a termination. When the stream ends, a
// true value therefore means the termination came after every line.
struct Collected {
  std::vector<std::string> out, err, errors;
  std::optional<Terminated> ended;
  bool terminated_last = false;
};

// All waits share one deadline 10 seconds after the start, so a stream that keeps producing events
// without ending still fails within that time instead of blocking the test.
Collected collect(ServiceEventStream& events) {
  Collected c;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    auto next = events.next_until(deadline);
    if (std::holds_alternative<ServiceEventStream::Ended>(next)) break;
    if (std::holds_alternative<ServiceEventStream::TimedOut>(next)) {
      ADD_FAILURE() << "the stream did not end";
      break;
    }
    const auto& event = std::get<ServiceEvent>(next);
    c.terminated_last = false;
    if (auto* l = std::get_if<StdoutLine>(&event)) c.out.push_back(l->bytes);
    if (auto* l = std::get_if<StderrLine>(&event)) c.err.push_back(l->bytes);
    if (auto* e = std::get_if<FacilityError>(&event)) c.errors.push_back(e->text);
    if (auto* t = std::get_if<Terminated>(&event)) c.ended = *t, c.terminated_last = true;
  }
  return c;
}

TEST(PosixChildProcess, DeliversLinesThenTheExitThenTheEnd) {
  ::setenv("ORVANE_TEST_INHERITED", "from the shell", 1);
  ::setenv("ORVANE_TEST_REPLACED", "old", 1);
  // Each script line checks one rule: CRLF output keeps its "\r" because lines are split only on
  // "\n", stdin is a pipe rather than a terminal, and the final unterminated text still arrives as
  // a line.
  Script script(
      "echo first\n"
      "printf 'crlf\\r\\n'\n"
      "echo \"$ORVANE_TEST_INHERITED|$ORVANE_TEST_REPLACED|$ORVANE_TEST_ADDED\"\n"
      "echo 'to stderr' >&2\n"
      "[ -t 0 ] && echo 'stdin is a terminal' || echo 'stdin is a pipe'\n"
      "printf 'no line feed at the end'\n"
      "exit 7");
  PosixChildProcessFacility facility;
  Command command{script.path(), {}};
  // The replaced variable must win over the inherited one, and the added one must appear, while
  // the unrelated inherited variable passes through unchanged.
  command.set_env("ORVANE_TEST_REPLACED", "new");
  command.set_env("ORVANE_TEST_ADDED", "added");

  auto spawned = facility.spawn(command);
  ASSERT_TRUE(spawned.ok()) << spawned.failure().text;
  const Collected c = collect(*spawned.value().events);

  EXPECT_EQ(c.out, (std::vector<std::string>{"first", "crlf\r", "from the shell|new|added",
                                             "stdin is a pipe", "no line feed at the end"}));
  EXPECT_EQ(c.err, std::vector<std::string>{"to stderr"});
  EXPECT_TRUE(c.errors.empty());
  ASSERT_TRUE(c.ended);
  EXPECT_EQ(c.ended->code, 7);
  EXPECT_EQ(c.ended->signal, std::nullopt);
  EXPECT_TRUE(c.terminated_last) << "every line comes before the termination";
}

TEST(PosixChildProcess, KillEndsTheProcessAndASecondKillReportsIt) {
  // exec makes sleep take over the script's process, so the kill signals the sleep itself and no
  // orphan is left holding the pipes.
  Script script("echo ready\nexec sleep 30");
  PosixChildProcessFacility facility;
  auto spawned = facility.spawn(Command{script.path(), {}});
  ASSERT_TRUE(spawned.ok()) << spawned.failure().text;
  auto& events = *spawned.value().events;
  auto first = events.next_until(std::chrono::steady_clock::now() + 10s);
  ASSERT_TRUE(std::holds_alternative<ServiceEvent>(first));
  EXPECT_EQ(std::get<StdoutLine>(std::get<ServiceEvent>(first)).bytes, "ready");

  const auto started = std::chrono::steady_clock::now();
  // kill returns no error text on success.
  EXPECT_EQ(spawned.value().handle->kill(), std::nullopt);
  const Collected c = collect(events);
  // Staying under 5 seconds shows the kill ended the 30-second sleep rather than waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  ASSERT_TRUE(c.ended);
  // Signal 9 with no exit code is how a SIGKILL death is reported.
  EXPECT_EQ(c.ended->signal, 9);
  EXPECT_EQ(c.ended->code, std::nullopt);
  // The process is reaped: its pid may belong to someone else now and is never signalled.
  EXPECT_EQ(spawned.value().handle->kill(), std::optional<std::string>("No such process"));
}

TEST(PosixChildProcess, StartFailuresCarryTheSystemsDescription) {
  PosixChildProcessFacility facility;
  // The failure texts are the system's own descriptions of ENOENT and EACCES, passed through
  // unchanged.
  auto missing = facility.spawn(Command{"/nonexistent/orvane/desktop-api", {}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().text, "No such file or directory");

  Script not_executable("echo never", false);
  auto refused = facility.spawn(Command{not_executable.path(), {}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().text, "Permission denied");
}

TEST(PosixChildProcess, ResolvesTheSidecarBesideTheRunningExecutable) {
  PosixChildProcessFacility facility;
  auto command = facility.resolve_sidecar("desktop-api");
  ASSERT_TRUE(command.ok());
  // The sidecar lies in the directory of the running test binary, as read from /proc/self/exe.
  EXPECT_EQ(command.value().program,
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "desktop-api");
  // A name that leaves that directory is refused.
  EXPECT_FALSE(facility.resolve_sidecar("../desktop-api").ok());
}

}  // namespace
}  // namespace orvane::linux_backend
