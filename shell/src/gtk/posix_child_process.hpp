#pragma once

#include "core/child_process.hpp"

namespace orvane::linux_backend {

// Starts executables shipped beside the shell. Each child gets pipes for its three standard
// streams, its own session (no terminal), and is killed if the shell dies without stopping
// it. One reader thread turns both output pipes into line events in the order they were
// read; one waiter thread reports the process's end.
class PosixChildProcessFacility final : public ChildProcessFacility {
 public:
  Result<Command> resolve_sidecar(std::string_view name) override;
  Result<SpawnedProcess> spawn(const Command& command) override;
};

}  // namespace orvane::linux_backend
