#include "core/supervisor.hpp"

#include <optional>

#include "core/http_url.hpp"
#include "core/port_line.hpp"
#include "core/utf8.hpp"

namespace orvane {
namespace {

constexpr std::string_view kStdoutPrefix = "[sidecar stdout] ";
constexpr std::string_view kStderrPrefix = "[sidecar stderr] ";

enum class Wait { keep_waiting, give_up };

// One event of the start-up wait. Sets `port` when the announcement arrives.
Wait on_startup_event(const ServiceEvent& event, Log& log, std::optional<std::uint16_t>& port) {
  if (const auto* line = std::get_if<StderrLine>(&event)) {
    log.line(relay_line(kStderrPrefix, line->bytes));
    return Wait::keep_waiting;
  }
  if (const auto* line = std::get_if<StdoutLine>(&event)) {
    log.line(relay_line(kStdoutPrefix, line->bytes));
    port = parse_port_announcement(decode_utf8_lossy(line->bytes));
    return port ? Wait::give_up : Wait::keep_waiting;
  }
  if (const auto* error = std::get_if<FacilityError>(&event)) {
    log.line("[sidecar error] " + error->text);
    return Wait::give_up;
  }
  const auto& ended = std::get<Terminated>(event);
  log.line("[sidecar terminated during startup] " + describe_exit_status(ended));
  return Wait::give_up;
}

std::optional<std::uint16_t> wait_for_port(const Clock& clock, ServiceEventStream& events,
                                           Log& log) {
  // One deadline for the whole wait: chatter before the announcement does not extend it.
  const SteadyTime deadline = clock.now() + kStartupWait;
  std::optional<std::uint16_t> port;
  while (clock.now() < deadline) {
    auto next = events.next_until(deadline);
    const auto* event = std::get_if<ServiceEvent>(&next);
    if (!event) break;  // timed out or the stream ended
    if (on_startup_event(*event, log, port) == Wait::give_up) break;
  }
  return port;
}

void run_until_service_ends(const SupervisionContext& context, ServiceEventStream& events) {
  while (auto event = events.next()) {
    if (const auto* line = std::get_if<StdoutLine>(&*event)) {
      context.log.line(relay_line(kStdoutPrefix, line->bytes));
    } else if (const auto* line = std::get_if<StderrLine>(&*event)) {
      context.log.line(relay_line(kStderrPrefix, line->bytes));
    } else if (const auto* ended = std::get_if<Terminated>(&*event)) {
      context.log.line("[sidecar terminated after startup] " + describe_exit_status(*ended));
      // The process is gone: drop the handle without killing. An empty slot means the
      // application is already shutting down and stopped the service itself.
      if (!context.slot.take()) return;
      context.host.show_error_dialog(kServiceStoppedTitle, kServiceStoppedMessage);
      context.host.request_exit(1);
      return;
    }
    // Facility errors after start-up are not actionable and are ignored.
  }
  // The stream ended without a termination: nothing more to watch; the window stays.
}

}  // namespace

std::string relay_line(std::string_view prefix, std::string_view bytes) {
  const std::string text = decode_utf8_lossy(bytes);
  std::string out(prefix);
  out += trim_white_space_end(text);
  return out;
}

void fatal_error(AppHost& host, ServiceSlot& slot, Log& log, const std::string& title,
                 const std::string& message) {
  log_fatal(log, message);
  stop_service(slot, log);
  host.show_error_dialog(title, message);
  host.request_exit(1);
}

void supervise(SupervisionContext context, ServiceEventStream& events) {
  const auto port = wait_for_port(context.clock, events, context.log);
  if (!port) {
    fatal_error(context.host, context.slot, context.log, kStartupFailureTitle,
                kStartupFailureMessage);
    return;
  }

  const std::string url = "http://127.0.0.1:" + std::to_string(*port) + "/";
  if (auto error = check_http_url(url)) {
    fatal_error(context.host, context.slot, context.log, kInvalidUrlTitle,
                "URL du sidecar invalide: " + url + " (" + *error + ")");
    return;
  }

  MainWindowRequest request{context.window, url,
                            SessionCookie{kDesktopCookieName, context.desktop_secret, "127.0.0.1"}};
  if (auto error = context.host.open_main_window(request)) {
    fatal_error(context.host, context.slot, context.log, kWindowFailureTitle,
                "Impossible d'ouvrir la fenêtre Orvane.\n\n" + error->text);
    return;
  }

  run_until_service_ends(context, events);
}

}  // namespace orvane
