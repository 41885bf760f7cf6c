/*
 * Checks ServiceSlot with stop_service, and ServiceEventChannel. stop_service takes the process
 * out of the slot and kills it, logging a failed kill, and once the slot is empty further calls do
 * nothing, even from several threads at once. The channel is a queue of stdout, stderr and
 * termination events that a producer pushes and a consumer reads with next or next_until. Once
 * closed it drops new pushes, and when drained it reports the end instead of waiting.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/event_channel.hpp"
#include "core/service_slot.hpp"
#include "fakes.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::FakeLog;
using testing::FakeProcess;

TEST(ServiceSlot, StopServiceKillsOnceHoweverOftenItRuns) {
  auto kills = std::make_shared<int>(0);
  ServiceSlot slot;
  FakeLog log;
  slot.fill(std::make_unique<FakeProcess>(kills));

  stop_service(slot, log);
  stop_service(slot, log);

  EXPECT_EQ(*kills, 1);
  EXPECT_FALSE(slot.occupied());
  EXPECT_TRUE(log.lines.empty());
}

// Four threads race to stop the same slot. Fifty rounds make a lost race likely to show, and the
// counter must read exactly one after every round.
TEST(ServiceSlot, ConcurrentStopsKillOnce) {
  for (int round = 0; round < 50; ++round) {
    auto kills = std::make_shared<int>(0);
    ServiceSlot slot;
    FakeLog log;
    slot.fill(std::make_unique<FakeProcess>(kills));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { stop_service(slot, log); });
    for (auto& t : threads) t.join();
    ASSERT_EQ(*kills, 1);
  }
}

TEST(ServiceSlot, KillFailureIsLoggedWithTheFacilityText) {
  auto kills = std::make_shared<int>(0);
  ServiceSlot slot;
  FakeLog log;
  slot.fill(std::make_unique<FakeProcess>(kills, "No such process"));

  stop_service(slot, log);

  // The process's failure text follows a fixed prefix, and the slot is emptied even though the
  // kill failed.
  EXPECT_EQ(log.lines, std::vector<std::string>{"[orvane] failed to kill sidecar: No such process"});
  EXPECT_FALSE(slot.occupied());
}

// Events come out in push order, and the push after close is dropped. Once the queue is drained,
// next returns an empty optional and next_until reports Ended instead of waiting for its deadline.
TEST(ServiceEventChannel, DeliversInOrderThenEndsAfterClose) {
  ServiceEventChannel channel;
  channel.push(StdoutLine{"a"});
  channel.push(StderrLine{"b"});
  channel.push(Terminated{0, std::nullopt});
  channel.close();
  channel.push(StdoutLine{"after close"});

  auto first = channel.next_until(std::chrono::steady_clock::now() + 1s);
  ASSERT_TRUE(std::holds_alternative<ServiceEvent>(first));
  EXPECT_EQ(std::get<StdoutLine>(std::get<ServiceEvent>(first)).bytes, "a");
  EXPECT_EQ(std::get<StderrLine>(*channel.next()).bytes, "b");
  EXPECT_TRUE(std::holds_alternative<Terminated>(*channel.next()));
  EXPECT_FALSE(channel.next().has_value());
  EXPECT_TRUE(std::holds_alternative<ServiceEventStream::Ended>(
      channel.next_until(std::chrono::steady_clock::now() + 1s)));
}

// An open, empty channel waits until the deadline and returns TimedOut. A push from another thread
// during a wait is the value that same wait returns.
TEST(ServiceEventChannel, TimesOutWhenNothingArrivesAndWakesForAProducerThread) {
  ServiceEventChannel channel;
  EXPECT_TRUE(std::holds_alternative<ServiceEventStream::TimedOut>(
      channel.next_until(std::chrono::steady_clock::now() + 20ms)));

  std::thread producer([&] {
    std::this_thread::sleep_for(20ms);
    channel.push(StdoutLine{"PORT=1"});
  });
  auto next = channel.next_until(std::chrono::steady_clock::now() + 10s);
  producer.join();
  ASSERT_TRUE(std::holds_alternative<ServiceEvent>(next));
  EXPECT_EQ(std::get<StdoutLine>(std::get<ServiceEvent>(next)).bytes, "PORT=1");
}

}  // namespace
}  // namespace orvane
