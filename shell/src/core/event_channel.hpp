#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/service_events.hpp"

namespace orvane {

// The channel between the facility's reader and the supervision task: events come out in
// the order they were pushed; after close() the remaining events are still delivered, then
// the stream ends.
class ServiceEventChannel final : public ServiceEventStream {
 public:
  void push(ServiceEvent event);
  void close();

  Next next_until(SteadyTime deadline) override;
  std::optional<ServiceEvent> next() override;

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ServiceEvent> queue_;
  bool closed_ = false;
};

}  // namespace orvane
