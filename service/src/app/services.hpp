#pragma once
// Long-lived objects shared by all requests.

#include "app/changelog_file.hpp"
#include "auth/accounts.hpp"
#include "auth/local_link.hpp"
#include "auth/mail.hpp"
#include "auth/rate_limit.hpp"
#include "config.hpp"
#include "store/store.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

struct Services {
  Config config;
  store::Store store;
  uint16_t port = 0;
  std::atomic<uint64_t> nextRequestId{1};
  auth::LocalLink localLink;
  auth::AuthSettings authSettings = auth::AuthSettings::fromEnvironment();
  auth::AuthLimits authLimits;
  std::unique_ptr<auth::Mailer> mailer = auth::makeMailer(auth::MailSettings::fromEnvironment(), config.dataDir);
  // Read once at start; never changed afterwards, so every request may read it.
  const std::vector<domain::ChangelogRelease> changelog = readChangelog(config.changelogPath);

  Services(Config c, const std::filesystem::path& dbFile) : config(std::move(c)), store(dbFile) {}
  Services(Config c, store::PostgresTarget target) : config(std::move(c)), store(std::move(target)) {}
};

}  // namespace orvane
