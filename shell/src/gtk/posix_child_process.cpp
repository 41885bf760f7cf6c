#include "gtk/posix_child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "core/event_channel.hpp"
#include "gtk/linux_paths.hpp"

extern char** environ;

namespace orvane::linux_backend {
namespace {

// A line longer than this is delivered in pieces rather than held without bound.
constexpr std::size_t kMaxLine = 1 << 20;

struct Pipe {
  int read = -1;
  int write = -1;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::optional<Pipe> make_pipe(int extra_flags = 0) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | extra_flags) != 0) return std::nullopt;
  return Pipe{fds[0], fds[1]};
}

// Shared by the handle (kill) and the waiter (reaping), so that a pid is never signalled
// after it was reaped and possibly reused.
struct ProcessState {
  std::mutex mutex;
  pid_t pid = -1;
  bool reaped = false;
  Terminated exit_status;
};

class PosixProcess final : public ProcessHandle {
 public:
  PosixProcess(std::shared_ptr<ProcessState> state, int stdin_fd)
      : state_(std::move(state)), stdin_fd_(stdin_fd) {}
  ~PosixProcess() override { close_fd(stdin_fd_); }

  std::optional<std::string> kill() override {
    std::lock_guard lock(state_->mutex);
    if (state_->reaped) return system_error_text(ESRCH);
    if (::kill(state_->pid, SIGKILL) != 0) return system_error_text(errno);
    return std::nullopt;
  }

 private:
  std::shared_ptr<ProcessState> state_;
  int stdin_fd_;
};

// Splits one pipe's bytes into lines (without their line feed).
class LineSplitter {
 public:
  template <class Emit>
  void feed(const char* data, std::size_t size, Emit&& emit) {
    pending_.append(data, size);
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
      emit(pending_.substr(start, nl - start));
    }
    pending_.erase(0, start);
    if (pending_.size() >= kMaxLine) {
      emit(std::move(pending_));
      pending_.clear();
    }
  }
  template <class Emit>
  void flush(Emit&& emit) {
    if (!pending_.empty()) emit(std::move(pending_));
    pending_.clear();
  }

 private:
  std::string pending_;
};

Terminated to_terminated(int status) {
  if (WIFEXITED(status)) return Terminated{WEXITSTATUS(status), std::nullopt};
  if (WIFSIGNALED(status)) return Terminated{std::nullopt, WTERMSIG(status)};
  return Terminated{std::nullopt, std::nullopt};
}

// Waits for the end without reaping first, marks the state, then reaps under the lock.
void watch_exit(std::shared_ptr<ProcessState> state, int wake_fd) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(state->pid), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
  int status = 0;
  {
    std::lock_guard lock(state->mutex);
    while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
    }
    state->reaped = true;
    state->exit_status = to_terminated(status);
  }
  const char byte = 1;
  while (::write(wake_fd, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(wake_fd);
}

// Reads both output pipes until the process has ended, then drains what is left, reports
// the end and closes the stream.
void pump_output(int out_fd, int err_fd, int wake_fd, std::shared_ptr<ProcessState> state,
                 std::shared_ptr<ServiceEventChannel> channel) {
  LineSplitter out_lines, err_lines;
  const auto emit_out = [&](std::string line) { channel->push(StdoutLine{std::move(line)}); };
  const auto emit_err = [&](std::string line) { channel->push(StderrLine{std::move(line)}); };
  std::array<char, 65536> buffer;

  // Reads what is available on one pipe; closes it at end of file or on error.
  const auto read_some = [&](int& fd, LineSplitter& lines, auto& emit) {
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n > 0) {
        lines.feed(buffer.data(), static_cast<std::size_t>(n), emit);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n < 0) channel->push(FacilityError{system_error_text(errno)});
      lines.flush(emit);
      close_fd(fd);
      return;
    }
  };

  bool exited = false;
  while (!exited) {
    std::array<pollfd, 3> fds{pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0},
                              pollfd{wake_fd, POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      channel->push(FacilityError{system_error_text(errno)});
      break;
    }
    if (fds[0].revents) read_some(out_fd, out_lines, emit_out);
    if (fds[1].revents) read_some(err_fd, err_lines, emit_err);
    if (fds[2].revents) exited = true;
  }
  // The process has ended: take what it wrote last. A grandchild holding the pipes open
  // must not keep the end from being reported, so only what is already there is read.
  if (out_fd >= 0) read_some(out_fd, out_lines, emit_out);
  if (err_fd >= 0) read_some(err_fd, err_lines, emit_err);
  out_lines.flush(emit_out);
  err_lines.flush(emit_err);
  close_fd(out_fd);
  close_fd(err_fd);
  close_fd(wake_fd);
  if (exited) {
    std::lock_guard lock(state->mutex);
    channel->push(state->exit_status);
  }
  channel->close();
}

std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> entries;
  std::map<std::string, std::size_t, std::less<>> index;
  const auto put = [&](std::string entry) {
    const std::string name = entry.substr(0, entry.find('='));
    if (auto it = index.find(name); it != index.end()) {
      entries[it->second] = std::move(entry);
    } else {
      index.emplace(name, entries.size());
      entries.push_back(std::move(entry));
    }
  };
  for (char** e = environ; e && *e; ++e) put(*e);
  for (const auto& [name, value] : command.environment) put(name + "=" + value);
  return entries;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const char* program, char* const argv[], char* const envp[],
                             const Pipe& in, const Pipe& out, const Pipe& err, int report_fd,
                             pid_t parent) {
  // Die with the shell, whatever way the shell ends.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  ::setsid();

  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);

  const std::array<std::pair<int, int>, 3> wiring{{{in.read, 0}, {out.write, 1}, {err.write, 2}}};
  for (const auto& [from, to] : wiring) {
    if (from == to) {
      ::fcntl(to, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    } else if (::dup2(from, to) < 0) {
      const int e = errno;
      (void)!::write(report_fd, &e, sizeof e);
      ::_exit(127);
    }
  }
  ::execve(program, argv, envp);
  const int e = errno;
  (void)!::write(report_fd, &e, sizeof e);
  ::_exit(127);
}

}  // namespace

Result<Command> PosixChildProcessFacility::resolve_sidecar(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) {
    return Failure{"nom d'exécutable invalide : " + std::string(name)};
  }
  auto dir = executable_dir();
  if (!dir) return dir.failure();
  // No executable suffix on this system.
  return Command{dir.value() / std::string(name), {}};
}

Result<SpawnedProcess> PosixChildProcessFacility::spawn(const Command& command) {
  const std::string program = command.program.string();
  std::vector<std::string> env = child_environment(command);
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};

  auto in = make_pipe(), out = make_pipe(), err = make_pipe(), report = make_pipe();
  auto wake = make_pipe();
  const auto close_all = [&] {
    for (auto* p : {&in, &out, &err, &report, &wake}) {
      if (*p) close_fd((*p)->read), close_fd((*p)->write);
    }
  };
  if (!in || !out || !err || !report || !wake) {
    const int e = errno;
    close_all();
    return Failure{system_error_text(e)};
  }

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    close_all();
    return Failure{system_error_text(e)};
  }
  if (pid == 0) exec_child(program.c_str(), argv, envp.data(), *in, *out, *err, report->write, parent);

  close_fd(in->read), close_fd(out->write), close_fd(err->write), close_fd(report->write);

  // The report pipe closes on a successful exec; otherwise it carries the child's errno.
  int child_errno = 0;
  ssize_t n;
  while ((n = ::read(report->read, &child_errno, sizeof child_errno)) < 0 && errno == EINTR) {
  }
  close_fd(report->read);
  if (n > 0) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    close_all();
    return Failure{system_error_text(child_errno)};
  }

  auto state = std::make_shared<ProcessState>();
  state->pid = pid;
  auto channel = std::make_shared<ServiceEventChannel>();
  set_nonblocking(out->read);
  set_nonblocking(err->read);

  std::thread(watch_exit, state, wake->write).detach();
  std::thread(pump_output, out->read, err->read, wake->read, state, channel).detach();

  return SpawnedProcess{channel, std::make_unique<PosixProcess>(state, in->write)};
}

}  // namespace orvane::linux_backend
