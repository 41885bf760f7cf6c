#pragma once
// Long-lived objects shared by all requests.

#include "auth/local_link.hpp"
#include "config.hpp"
#include "store/store.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace orvane {

struct Services {
  Config config;
  store::Store store;
  uint16_t port = 0;
  std::atomic<uint64_t> nextRequestId{1};
  auth::LocalLink localLink;

  Services(Config c, const std::filesystem::path& dbFile) : config(std::move(c)), store(dbFile) {}
};

}  // namespace orvane
