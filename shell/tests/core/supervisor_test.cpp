/*
 * Tests supervise. It reads the sidecar's event stream and relays each output line to the log. It
 * waits for a PORT= announcement until a single deadline set at the start, then opens the main
 * window on the announced local port with a session cookie carrying the secret. Before the window
 * opens, a timeout, a termination, a stream error or the end of the stream all stop the service,
 * show the start-up failure dialog and request exit code 1. Afterwards only a termination matters,
 * and it closes the application. FakeHost records call order, while ScriptedStream plays events
 * against FakeClock and records each deadline it is given.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/app_config.hpp"
#include "core/supervisor.hpp"
#include "fakes.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using namespace orvane::testing;
using ::testing::ElementsAre;

// A recognisable secret, so the tests can check that it reaches the cookie but never a log line.
const std::string kSecret = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFG";

struct SupervisorFixture : ::testing::Test {
  FakeLog log;
  ServiceSlot slot;
  FakeClock clock;
  FakeHost host{log, slot};
  std::shared_ptr<int> kills = std::make_shared<int>(0);
  std::optional<std::string> kill_error;

  // Each run refills the slot with a process that shares kills and the current kill_error, so a
  // test can call run more than once.
  void run(ScriptedStream& stream) {
    slot.fill(std::make_unique<FakeProcess>(kills, kill_error));
    supervise(SupervisionContext{host, slot, log, clock, build_app_config().main_window, kSecret},
              stream);
  }

  // Shared checks for any failure before the window opens. There must be one dialog then exit 1,
  // with the service already stopped, and one kill leaving the slot empty. The dialog text must
  // also be repeated as the last fatal log line.
  void expect_startup_failure() {
    EXPECT_THAT(host.calls, ElementsAre("dialog", "exit"));
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].title, "Orvane — erreur de démarrage");
    EXPECT_EQ(host.dialogs[0].message,
              "Impossible de démarrer le service Orvane.\n\nLe processus local n'a pas répondu "
              "dans les temps.\nVérifiez que le fichier desktop-api est présent dans le bundle et "
              "réessayez.");
    EXPECT_FALSE(host.dialogs[0].service_still_in_slot) << "the service is stopped before the dialog";
    EXPECT_EQ(host.exit_codes, std::vector<int>{1});
    EXPECT_EQ(*kills, 1);
    EXPECT_FALSE(slot.occupied());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "[orvane] fatal: " + host.dialogs[0].message);
  }
};

// Lines from both streams are relayed with their label and with trailing blanks and CR removed,
// the announcement included. Lines after the announcement are still relayed. The window settings
// come from build_app_config's main_window, and the cookie is scoped to the loopback host.
TEST_F(SupervisorFixture, PortAfterOtherLinesOpensTheWindowWithTheSessionCookie) {
  ScriptedStream stream(clock, {err("migrating\n"), out("listening soon"), out("PORT= 8080\r"),
                                out("after"), err("warn  ")});
  run(stream);

  EXPECT_THAT(log.lines, ElementsAre("[sidecar stderr] migrating", "[sidecar stdout] listening soon",
                                     "[sidecar stdout] PORT= 8080", "[sidecar stdout] after",
                                     "[sidecar stderr] warn"));
  ASSERT_EQ(host.windows.size(), 1u);
  const MainWindowRequest& window = host.windows[0];
  EXPECT_EQ(window.url, "http://127.0.0.1:8080/");
  EXPECT_EQ(window.settings.label, "main");
  EXPECT_EQ(window.settings.title, "Orvane");
  EXPECT_EQ(window.settings.width, 1280);
  EXPECT_EQ(window.settings.height, 800);
  EXPECT_EQ(window.settings.min_width, 800);
  EXPECT_EQ(window.settings.min_height, 600);
  EXPECT_TRUE(window.settings.resizable);
  EXPECT_EQ(window.cookie.name, "orvane_desktop");
  EXPECT_EQ(window.cookie.value, kSecret);
  EXPECT_EQ(window.cookie.host, "127.0.0.1");
  // The stream ended without a termination: the window stays, nothing is stopped.
  EXPECT_THAT(host.calls, ElementsAre("window"));
  EXPECT_TRUE(slot.occupied());
  EXPECT_EQ(*kills, 0);
  // The secret appears in no relayed or fatal line.
  for (const auto& line : log.lines) EXPECT_EQ(line.find(kSecret), std::string::npos);
}

// Port 0 and a leading plus go into the address just as the parser reads them; both runs share the
// fixture, so the windows add up.
TEST_F(SupervisorFixture, PortZeroAndPlusSignAreAccepted) {
  ScriptedStream zero(clock, {out("PORT=0")});
  run(zero);
  ScriptedStream plus(clock, {out("PORT=+80")});
  run(plus);
  ASSERT_EQ(host.windows.size(), 2u);
  EXPECT_EQ(host.windows[0].url, "http://127.0.0.1:0/");
  EXPECT_EQ(host.windows[1].url, "http://127.0.0.1:80/");
}

// Lines the parser refuses do not count as announcements. The silence then lets the clock run to
// the deadline, exactly 5 s after the start.
TEST_F(SupervisorFixture, AnnouncementNeverComingEndsWithTheStartupDialogAtTheDeadline) {
  const SteadyTime start = clock.current;
  ScriptedStream stream(clock, {out("PORT=70000"), out(" PORT=8080"), out("port=8080"), silence()});
  run(stream);

  expect_startup_failure();
  EXPECT_TRUE(host.windows.empty());
  EXPECT_EQ(clock.current - start, 5s);
}

TEST_F(SupervisorFixture, ChatterDoesNotExtendTheSingleDeadline) {
  const SteadyTime start = clock.current;
  ScriptedStream stream(clock, {out("one", 2s), out("two", 2s), out("three", 900ms),
                                err("four", 1s), out("PORT=8080")});
  run(stream);

  // 4.9 s of lines, then the fourth would arrive after the deadline: the wait is over.
  for (const auto deadline : stream.deadlines) EXPECT_EQ(deadline, start + 5s);
  // There are four waits, the last one timing out because four would arrive at 4.9 + 1 = 5.9 s,
  // past the 5 s deadline. That step is used up but never logged.
  EXPECT_EQ(stream.deadlines.size(), 4u);
  EXPECT_EQ(stream.steps_left(), 1u) << "the announcement after the deadline is never read";
  EXPECT_THAT(log.lines, ElementsAre("[sidecar stdout] one", "[sidecar stdout] two",
                                     "[sidecar stdout] three",
                                     "[orvane] fatal: " + std::string(kStartupFailureMessage)));
  expect_startup_failure();
}

// A termination during the wait is logged with its code and no signal, followed by the start-up
// failure. The kill still runs, and its failure is logged after the fatal line.
TEST_F(SupervisorFixture, ServiceEndingDuringTheWait) {
  kill_error = "No such process";
  ScriptedStream stream(clock, {err("boom"), exited(3), out("PORT=8080")});
  run(stream);

  EXPECT_THAT(log.lines,
              ElementsAre("[sidecar stderr] boom", "[sidecar terminated during startup] code: 3, signal: none",
                          "[orvane] fatal: " + std::string(kStartupFailureMessage),
                          "[orvane] failed to kill sidecar: No such process"));
  EXPECT_TRUE(host.windows.empty());
  EXPECT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(*kills, 1);
  EXPECT_EQ(host.exit_codes, std::vector<int>{1});
}

// A facility error is logged with its own label and ends the wait. A stream with no events ends it
// too, leaving only the fatal line in the log.
TEST_F(SupervisorFixture, FacilityErrorAndEndOfStreamDuringTheWaitGiveTheSameDialog) {
  ScriptedStream broken(clock, {facility_error("read failed"), out("PORT=8080")});
  run(broken);
  expect_startup_failure();
  EXPECT_EQ(log.lines.front(), "[sidecar error] read failed");

  // The records are cleared between the two runs, so expect_startup_failure counts only the second
  // one.
  host.calls.clear(), host.dialogs.clear(), host.exit_codes.clear(), *kills = 0;
  log.lines.clear();
  ScriptedStream empty(clock, {});
  run(empty);
  expect_startup_failure();
  EXPECT_EQ(log.lines.size(), 1u);
}

// After the window opens, a later announcement and a facility error have no effect, but lines are
// still relayed. A termination by signal closes the application without a kill, since the process
// has already ended, and it empties the slot. Nothing after the termination is read.
TEST_F(SupervisorFixture, ServiceEndingAfterTheWindowOpenedClosesTheApplication) {
  ScriptedStream stream(clock, {out("PORT=8080"), out("PORT=9090"), facility_error("ignored"),
                                err("dying"), killed_by(9), out("never read")});
  run(stream);

  EXPECT_THAT(host.calls, ElementsAre("window", "dialog", "exit"));
  ASSERT_EQ(host.windows.size(), 1u) << "a later announcement has no effect";
  EXPECT_EQ(host.windows[0].url, "http://127.0.0.1:8080/");
  EXPECT_EQ(host.dialogs[0].title, "Orvane — service arrêté");
  EXPECT_EQ(host.dialogs[0].message,
            "Le processus local Orvane s'est arrêté de manière inattendue.\n\nL'application va "
            "se fermer. Relancez-la pour reprendre votre travail.");
  EXPECT_EQ(host.exit_codes, std::vector<int>{1});
  EXPECT_EQ(*kills, 0) << "an ended process is dropped, not killed";
  EXPECT_FALSE(slot.occupied());
  EXPECT_THAT(log.lines, ElementsAre("[sidecar stdout] PORT=8080", "[sidecar stdout] PORT=9090",
                                     "[sidecar stderr] dying",
                                     "[sidecar terminated after startup] code: none, signal: 9"));
  EXPECT_EQ(stream.steps_left(), 1u);
}

TEST_F(SupervisorFixture, TerminationAfterTheApplicationStoppedTheServiceIsSilent) {
  // The event loop ended, stopped the service (emptying the slot), and the kill arrives here.
  ScriptedStream stream(clock, {out("PORT=8080"), exited(137)});
  slot.fill(std::make_unique<FakeProcess>(kills));
  FakeHost stopping_host(log, slot);
  // Empty the slot once the window is open, as the end of the event loop does.
  struct Host : AppHost {
    FakeHost& inner;
    ServiceSlot& slot;
    FakeLog& log;
    Host(FakeHost& i, ServiceSlot& s, FakeLog& l) : inner(i), slot(s), log(l) {}
    void show_error_dialog(const std::string& t, const std::string& m) override { inner.show_error_dialog(t, m); }
    std::optional<Failure> open_main_window(const MainWindowRequest& r) override {
      auto result = inner.open_main_window(r);
      stop_service(slot, log);
      return result;
    }
    void request_exit(int code) override { inner.request_exit(code); }
  } host_that_stops(stopping_host, slot, log);

  supervise(SupervisionContext{host_that_stops, slot, log, clock, build_app_config().main_window, kSecret},
            stream);

  EXPECT_THAT(stopping_host.calls, ElementsAre("window"));
  // The only kill is the one stop_service made inside open_main_window.
  EXPECT_EQ(*kills, 1);
}

// A window that cannot be opened is fatal, with its own title and the host's error text after a
// fixed sentence. The service is stopped before the dialog.
TEST_F(SupervisorFixture, WindowThatCannotBeCreatedIsFatal) {
  host.window_failure = Failure{"pas d'affichage"};
  ScriptedStream stream(clock, {out("PORT=8080")});
  run(stream);

  EXPECT_THAT(host.calls, ElementsAre("window", "dialog", "exit"));
  EXPECT_EQ(host.dialogs[0].title, "Orvane — erreur d'affichage");
  EXPECT_EQ(host.dialogs[0].message, "Impossible d'ouvrir la fenêtre Orvane.\n\npas d'affichage");
  EXPECT_FALSE(host.dialogs[0].service_still_in_slot);
  EXPECT_EQ(*kills, 1);
  EXPECT_EQ(log.lines.back(), "[orvane] fatal: Impossible d'ouvrir la fenêtre Orvane.\n\npas d'affichage");
}

// relay_line puts the prefix in front unchanged, keeps leading blanks, and trims trailing blanks,
// CR and LF. A byte that is not valid UTF-8 becomes the replacement sequence, and an empty line
// gives the prefix alone.
TEST(RelayLine, DecodesLenientlyAndTrimsTheEndOnly) {
  EXPECT_EQ(relay_line("[sidecar stdout] ", "  indented\t \r"), "[sidecar stdout]   indented");
  EXPECT_EQ(relay_line("[sidecar stderr] ", "caf\xE9\n"), "[sidecar stderr] caf\xEF\xBF\xBD");
  EXPECT_EQ(relay_line("[sidecar stdout] ", ""), "[sidecar stdout] ");
}

}  // namespace
}  // namespace orvane
