#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/log.hpp"

namespace orvane {

// The running service process, as the child-process facility hands it out.
class ProcessHandle {
 public:
  virtual ~ProcessHandle() = default;
  // Ends the process at once; nullopt on success, else the facility's error text.
  virtual std::optional<std::string> kill() = 0;
};

// The one place that holds the running service, shared by the supervision task, the fatal
// error routine and the end of the event loop. Whoever takes the handle out owns the right
// to kill it, so the service is never killed twice.
class ServiceSlot {
 public:
  void fill(std::unique_ptr<ProcessHandle> handle);
  std::unique_ptr<ProcessHandle> take();
  bool occupied() const;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<ProcessHandle> handle_;
};

// Takes the handle out of the slot and kills the process; a kill failure is logged and
// nothing else happens. Running it again finds the slot empty and does nothing.
void stop_service(ServiceSlot& slot, Log& log);

}  // namespace orvane
