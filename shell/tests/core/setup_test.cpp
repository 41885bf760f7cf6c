/*
 * Drives run_setup with fakes for the platform, the child-process facility and the log to check
 * start-up. Setup finds the user data root, creates the data folder and then its uploads
 * subfolder, locates the resource folder, and only after both folders exist resolves and spawns
 * the desktop-api sidecar with a fixed environment. On success the spawned process sits in the
 * ServiceSlot and its event channel is in the outcome. Any failing step writes one fatal log line
 * and shows one error dialog with the same message, leaving the slot empty. The fakes record every
 * call, so the tests can check both order and which steps were never reached.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/event_channel.hpp"
#include "core/setup.hpp"
#include "fakes.hpp"

namespace orvane {
namespace {

using testing::FakeLog;
using testing::FakeProcess;

// Returns fixed paths unless a failure text is set. create_dir_all records each requested folder
// before looking it up in uncreatable, so created also lists the folder whose creation failed.
class FakeStartupPlatform final : public StartupPlatform {
 public:
  Result<std::filesystem::path> user_data_root() override {
    if (root_failure) return Failure{*root_failure};
    return std::filesystem::path("/home/eva/.local/share");
  }
  Result<std::filesystem::path> resource_dir() override {
    if (resource_failure) return Failure{*resource_failure};
    return std::filesystem::path("/opt/orvane");
  }
  std::optional<Failure> create_dir_all(const std::filesystem::path& dir) override {
    created.push_back(dir.string());
    if (auto it = uncreatable.find(dir.string()); it != uncreatable.end()) return Failure{it->second};
    return std::nullopt;
  }
  void show_error_dialog(const std::string& title, const std::string& message) override {
    dialogs.emplace_back(title, message);
  }

  std::optional<std::string> root_failure;
  std::optional<std::string> resource_failure;
  // Maps a folder path to the error text its creation should fail with.
  std::map<std::string, std::string> uncreatable;
  std::vector<std::string> created;
  std::vector<std::pair<std::string, std::string>> dialogs;
};

// Records each resolve and spawn request before applying any set failure, so spawned counts an
// attempt even when the spawn fails. A resolved program sits in the fixed resource folder. Each
// successful spawn hands out a fresh event channel and a FakeProcess that shares the kills
// counter.
class FakeProcesses final : public ChildProcessFacility {
 public:
  Result<Command> resolve_sidecar(std::string_view name) override {
    resolved.emplace_back(name);
    if (resolve_failure) return Failure{*resolve_failure};
    return Command{std::filesystem::path("/opt/orvane") / name, {}};
  }
  Result<SpawnedProcess> spawn(const Command& command) override {
    spawned.push_back(command);
    if (spawn_failure) return Failure{*spawn_failure};
    return SpawnedProcess{std::make_shared<ServiceEventChannel>(),
                          std::make_unique<FakeProcess>(kills)};
  }

  std::optional<std::string> resolve_failure;
  std::optional<std::string> spawn_failure;
  std::vector<std::string> resolved;
  std::vector<Command> spawned;
  // Shared with each FakeProcess, so kills made through the slot stay visible here after the
  // process object is gone.
  std::shared_ptr<int> kills = std::make_shared<int>(0);
};

struct SetupFixture : ::testing::Test {
  AppConfig config = build_app_config();
  FakeStartupPlatform platform;
  FakeProcesses processes;
  ServiceSlot slot;
  FakeLog log;
  const std::string secret = "s3cr3t-s3cr3t-s3cr3t-s3cr3t-s3cr3t-s3cr3t-xx";

  // Each call reads the fakes as they are at that moment, so a test sets its failures before
  // calling run.
  Result<SetupOutcome> run() { return run_setup(config, platform, processes, slot, log, secret); }
};

// The data folder is the data root joined with config.identifier and is created before its uploads
// subfolder. Nothing is logged or shown, the slot holds the process, and nothing is killed.
TEST_F(SetupFixture, ExistingFoldersStartTheServiceWithItsEnvironmentInOrder) {
  auto outcome = run();

  ASSERT_TRUE(outcome.ok());
  const std::string data = "/home/eva/.local/share/" + config.identifier;
  EXPECT_EQ(outcome.value().data_dir.string(), data);
  EXPECT_NE(outcome.value().events, nullptr);
  EXPECT_EQ(platform.created, (std::vector<std::string>{data, data + "/uploads"}));
  EXPECT_TRUE(platform.dialogs.empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(slot.occupied());
  EXPECT_EQ(processes.resolved, std::vector<std::string>{"desktop-api"});

  ASSERT_EQ(processes.spawned.size(), 1u);
  const Command& command = processes.spawned[0];
  EXPECT_EQ(command.program, "/opt/orvane/desktop-api");
  // The environment is compared as an ordered list, so the service must get these seven pairs in
  // exactly this order; DIST_PATH is built from the resource folder.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"DATA_DIR", data},
      {"UPLOADS_DIR", data + "/uploads"},
      {"DIST_PATH", "/opt/orvane/web-dist"},
      {"DISABLE_ENCRYPTION", "true"},
      {"IS_DESKTOP", "true"},
      {"NODE_ENV", "production"},
      {"ORVANE_DESKTOP_SECRET", secret},
  };
  EXPECT_EQ(command.environment, expected);
  EXPECT_EQ(*processes.kills, 0);
}

// arrange sets one failure on the fixture's fakes before run, and spawn_attempted says whether
// setup should have reached spawn.
struct FailureCase {
  const char* name;
  std::function<void(SetupFixture&)> arrange;
  std::string message;   // with {data} standing for the data folder
  bool spawn_attempted;
};

class SetupFailure : public SetupFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailure, LogsShowsTheDialogAndStartsNothing) {
  const FailureCase& c = GetParam();
  c.arrange(*this);

  auto outcome = run();

  ASSERT_FALSE(outcome.ok());
  std::string message = c.message;
  const std::string data = "/home/eva/.local/share/" + config.identifier;
  // Only the first placeholder is replaced, 6 being the length of {data}; for example, the
  // UploadsFolder message gets the data path followed by /uploads.
  if (auto at = message.find("{data}"); at != std::string::npos) message.replace(at, 6, data);

  ASSERT_EQ(log.lines.size(), 1u);
  // The log line is the dialog message behind a fixed fatal prefix, so both must carry the same
  // text.
  EXPECT_EQ(log.lines[0], "[orvane] fatal: " + message);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].first, "Orvane — erreur au démarrage");
  EXPECT_EQ(platform.dialogs[0].second, message);
  EXPECT_EQ(processes.spawned.size(), c.spawn_attempted ? 1u : 0u);
  // Even when spawn was reached and failed, the slot stays empty and nothing is killed, because no
  // process was ever made.
  EXPECT_FALSE(slot.occupied());
  EXPECT_EQ(*processes.kills, 0);
}

// Each message is a fixed sentence for the failing step, a blank line, then the error text from
// the fake. The folder rows write out the full data path, so they only hit the intended folder
// while config.identifier keeps the value these paths contain.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupFailure,
    ::testing::Values(
        FailureCase{"NoDataRoot", [](SetupFixture& f) { f.platform.root_failure = "HOME introuvable"; },
                    "Impossible de déterminer le dossier de données de l'application.\n\nHOME introuvable",
                    false},
        FailureCase{"DataFolder",
                    [](SetupFixture& f) {
                      f.platform.uncreatable["/home/eva/.local/share/ch.orvane.app"] = "Permission denied";
                    },
                    "Impossible de créer le dossier {data}.\n\nPermission denied", false},
        FailureCase{"UploadsFolder",
                    [](SetupFixture& f) {
                      f.platform.uncreatable["/home/eva/.local/share/ch.orvane.app/uploads"] =
                          "Not a directory";
                    },
                    "Impossible de créer le dossier {data}/uploads.\n\nNot a directory", false},
        FailureCase{"NoResourceFolder",
                    [](SetupFixture& f) { f.platform.resource_failure = "exe introuvable"; },
                    "Impossible de localiser les ressources de l'application.\n\nexe introuvable",
                    false},
        FailureCase{"SidecarUnresolved",
                    [](SetupFixture& f) { f.processes.resolve_failure = "nom invalide"; },
                    "Impossible d'initialiser le processus local Orvane.\n\nnom invalide", false},
        FailureCase{"MissingExecutable",
                    [](SetupFixture& f) {
                      f.processes.spawn_failure = "No such file or directory (os error 2)";
                    },
                    "Impossible de démarrer le processus local Orvane.\n\nNo such file or "
                    "directory (os error 2)",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The uploads folder fails only after the data folder was created, and setup then stops before any
// sidecar is resolved.
TEST_F(SetupFixture, UploadsFailureStillCreatedTheDataFolderFirst) {
  platform.uncreatable["/home/eva/.local/share/ch.orvane.app/uploads"] = "Read-only file system";
  ASSERT_FALSE(run().ok());
  EXPECT_EQ(platform.created.size(), 2u);
  EXPECT_TRUE(processes.resolved.empty());
}

}  // namespace
}  // namespace orvane
