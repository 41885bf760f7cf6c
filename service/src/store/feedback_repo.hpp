#pragma once
// Feedback sent by users. A row outlives its author: deleting an account only clears the
// link (account_id becomes NULL), so the report stays with an anonymous author.

#include "domain/feedback.hpp"
#include "store/db.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::store {

struct Feedback {
  int64_t id = 0;
  std::optional<int64_t> accountId;
  std::string type, title, description;
  std::optional<std::string> pageUrl, userAgent;
  std::string status = "new";
  std::string createdAt;
};

// Stores the checked feedback of an account in its own transaction, unless the account has
// already sent `limit` within the last `windowSeconds`: none then, and nothing is stored.
// The count and the insert are one step for every instance sharing the store, so simultaneous
// sends cannot pass the limit together. Must not run inside another transaction.
std::optional<Feedback> insertFeedbackWithinLimit(Database& db, int64_t accountId, const domain::FeedbackInput& in,
                                                  int limit, long long windowSeconds);

}  // namespace orvane::store
