/*
 * Queues service events under one mutex and wakes readers through one condition variable. push and
 * close change state under the lock and notify after releasing it. Both readers drain the queue
 * before they report the end.
 */
#include "core/event_channel.hpp"

namespace orvane {

void ServiceEventChannel::push(ServiceEvent event) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(event));
  }
  ready_.notify_one();
}

void ServiceEventChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

ServiceEventStream::Next ServiceEventChannel::next_until(SteadyTime deadline) {
  std::unique_lock lock(mutex_);
  // wait_until gives false only when the deadline passes while the queue is empty and the channel
  // is still open.
  if (!ready_.wait_until(lock, deadline, [&] { return !queue_.empty() || closed_; })) {
    return TimedOut{};
  }
  if (queue_.empty()) return Ended{};
  ServiceEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

std::optional<ServiceEvent> ServiceEventChannel::next() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return !queue_.empty() || closed_; });
  if (queue_.empty()) return std::nullopt;
  ServiceEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

}  // namespace orvane
