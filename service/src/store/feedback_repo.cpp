/*
 * Stores one feedback row unless the account has reached its limit. The count and the insert run
 * in one write transaction, behind a wait for other writers of the table.
 */
#include "store/feedback_repo.hpp"

#include "store/dialect.hpp"
#include "store/store.hpp"

namespace orvane::store {

std::optional<Feedback> insertFeedbackWithinLimit(Database& db, int64_t accountId, const domain::FeedbackInput& in,
                                                  int limit, long long windowSeconds) {
  return db.transaction([&]() -> std::optional<Feedback> {
    // Must come first, so that the count sees every row committed by writers that finished before.
    dialect::waitForOtherWriters(db, "feedback");
    std::string now = nowIso();
    {
      // Counts rows strictly after now minus the window: windowSeconds 3600 counts the last hour.
      auto c = db.query("SELECT COUNT(*) FROM feedback WHERE account_id = ? AND created_at > ?", accountId,
                        isoAfterSeconds(-windowSeconds));
      c.step();
      // Returning none still ends in a commit of the transaction, which has written nothing.
      if (c.getInt(0) >= limit) return std::nullopt;
    }
    Feedback f;
    f.accountId = accountId;
    f.type = in.type;
    f.title = in.title;
    f.description = in.description;
    f.pageUrl = in.pageUrl;
    f.userAgent = in.userAgent;
    // status keeps its default, "new".
    f.createdAt = now;
    db.run("INSERT INTO feedback (account_id, type, title, description, page_url, user_agent, status, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           accountId, f.type, f.title, f.description, f.pageUrl, f.userAgent, f.status, f.createdAt);
    f.id = db.lastInsertId();
    return f;
  });
}

}  // namespace orvane::store
