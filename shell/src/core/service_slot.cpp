/*
 * Guards the service handle with one mutex, so fill, take and occupied may be called from
 * different tasks. take moves the handle out and leaves the slot empty, so only the first
 * stop_service call kills.
 */
#include "core/service_slot.hpp"

namespace orvane {

void ServiceSlot::fill(std::unique_ptr<ProcessHandle> handle) {
  std::lock_guard lock(mutex_);
  handle_ = std::move(handle);
}

std::unique_ptr<ProcessHandle> ServiceSlot::take() {
  std::lock_guard lock(mutex_);
  return std::move(handle_);
}

bool ServiceSlot::occupied() const {
  std::lock_guard lock(mutex_);
  return handle_ != nullptr;
}

void stop_service(ServiceSlot& slot, Log& log) {
  std::unique_ptr<ProcessHandle> handle = slot.take();
  if (!handle) return;
  // The taken handle is released when this function returns, whether or not the kill worked.
  if (auto error = handle->kill()) {
    log.line(std::string(kLogTag) + " failed to kill sidecar: " + *error);
  }
}

}  // namespace orvane
