#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "core/service_events.hpp"
#include "core/service_slot.hpp"

namespace orvane {

// A program to start, with the variables added to the environment the shell inherited.
struct Command {
  std::filesystem::path program;
  std::vector<std::pair<std::string, std::string>> environment;

  void set_env(std::string name, std::string value) {
    environment.emplace_back(std::move(name), std::move(value));
  }
};

struct SpawnedProcess {
  std::shared_ptr<ServiceEventStream> events;
  std::unique_ptr<ProcessHandle> handle;
};

// Starts the executables shipped beside the shell.
class ChildProcessFacility {
 public:
  virtual ~ChildProcessFacility() = default;
  // The executable of that name (with the system's suffix) in the shell's own folder. Does
  // not check that the file exists: a missing file fails at spawn.
  virtual Result<Command> resolve_sidecar(std::string_view name) = 0;
  // Starts the program with its standard streams on pipes and no terminal of its own.
  virtual Result<SpawnedProcess> spawn(const Command& command) = 0;
};

}  // namespace orvane
