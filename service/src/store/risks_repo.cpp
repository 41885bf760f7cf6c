/*
 * Stores an account's risk register: the risk rows with their display order and register numbers,
 * a per-account counter that hands out those numbers, and the named risk categories. Risks name
 * their category by text, not by id. Moving risks between categories therefore matches names with
 * domain::categoryNameKey in C++, not by SQL comparison. Every statement is filtered by account
 * id.
 */
#include "store/risks_repo.hpp"

#include "domain/risk_register.hpp"
#include "store/store.hpp"

namespace orvane::store {

// riskFrom reads these by positions 0 to 13; listRisks and findRisk both select them.
const char* const kRiskColumns =
    "id, risk_number, title, category, description, before_severity, before_likelihood, mitigation_strategy, "
    "after_severity, after_likelihood, can_continue, \"order\", created_at, updated_at";

domain::Risk riskFrom(const Cursor& c) {
  domain::Risk r;
  r.id = c.getInt(0);
  r.riskNumber = c.getOptInt(1);
  r.title = c.getText(2);
  r.category = c.getText(3);
  r.description = c.getOptText(4);
  r.beforeSeverity = c.getText(5);
  r.beforeLikelihood = c.getText(6);
  r.mitigationStrategy = c.getOptText(7);
  r.afterSeverity = c.getText(8);
  r.afterLikelihood = c.getText(9);
  r.canContinue = c.getText(10);
  r.order = c.getInt(11);
  r.createdAt = c.getText(12);
  r.updatedAt = c.getText(13);
  return r;
}

std::vector<domain::Risk> listRisks(Database& db, int64_t accountId) {
  std::vector<domain::Risk> out;
  auto c = db.query(std::string("SELECT ") + kRiskColumns + " FROM risks WHERE account_id = ? ORDER BY \"order\", id",
                    accountId);
  while (c.step()) out.push_back(riskFrom(c));
  return out;
}

std::optional<domain::Risk> findRisk(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string("SELECT ") + kRiskColumns + " FROM risks WHERE account_id = ? AND id = ?", accountId,
                    id);
  if (!c.step()) return std::nullopt;
  return riskFrom(c);
}

void insertRisk(Database& db, int64_t accountId, domain::Risk& r) {
  // Moments the caller supplies are kept, and only empty ones are filled. updatedAt defaults to
  // createdAt, so a new risk reads as unchanged.
  if (r.createdAt.empty()) r.createdAt = nowIso();
  if (r.updatedAt.empty()) r.updatedAt = r.createdAt;
  db.run("INSERT INTO risks (account_id, risk_number, title, category, description, before_severity, "
         "before_likelihood, mitigation_strategy, after_severity, after_likelihood, can_continue, \"order\", "
         "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, r.riskNumber, r.title, r.category, r.description, r.beforeSeverity, r.beforeLikelihood,
         r.mitigationStrategy, r.afterSeverity, r.afterLikelihood, r.canContinue, r.order, r.createdAt, r.updatedAt);
  r.id = db.lastInsertId();
}

// risk_number, order and created_at are left alone. An id that does not match this account updates
// nothing, and nothing reports it.
void updateRisk(Database& db, int64_t accountId, domain::Risk& r) {
  r.updatedAt = nowIso();
  db.run("UPDATE risks SET title = ?, category = ?, description = ?, before_severity = ?, before_likelihood = ?, "
         "mitigation_strategy = ?, after_severity = ?, after_likelihood = ?, can_continue = ?, updated_at = ? "
         "WHERE account_id = ? AND id = ?",
         r.title, r.category, r.description, r.beforeSeverity, r.beforeLikelihood, r.mitigationStrategy,
         r.afterSeverity, r.afterLikelihood, r.canContinue, r.updatedAt, accountId, r.id);
}

bool deleteRisk(Database& db, int64_t accountId, int64_t id) {
  return db.run("DELETE FROM risks WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

int64_t nextRiskOrder(Database& db, int64_t accountId) {
  auto c = db.query("SELECT MAX(\"order\") FROM risks WHERE account_id = ?", accountId);
  // MAX gives one row holding NULL when the account has no risks, and that yields 0; a highest
  // order of 4 gives 5.
  return c.step() && !c.isNull(0) ? c.getInt(0) + 1 : 0;
}

// Each id's position in the list becomes its order, so ids {9, 3, 5} get orders 0, 1 and 2.
// Unknown ids update nothing, and risks left out of the list keep their old order.
void setRiskOrder(Database& db, int64_t accountId, const std::vector<int64_t>& ids) {
  for (size_t i = 0; i < ids.size(); ++i)
    db.run("UPDATE risks SET \"order\" = ? WHERE account_id = ? AND id = ?", static_cast<int64_t>(i), accountId,
           ids[i]);
}

int64_t takeRiskNumber(Database& db, int64_t accountId) {
  // Inside the caller's write transaction: two creations never read the same counter.
  int64_t next = lastRiskNumber(db, accountId) + 1;
  // setLastRiskNumber creates the counter row on first use, so an account without a row gets 1,
  // and one at 6 gets 7.
  setLastRiskNumber(db, accountId, next);
  return next;
}

int64_t lastRiskNumber(Database& db, int64_t accountId) {
  auto c = db.query("SELECT last_number FROM risk_number_counters WHERE account_id = ?", accountId);
  // No counter row means no number has been handed out yet, so 0.
  return c.step() ? c.getInt(0) : 0;
}

void setLastRiskNumber(Database& db, int64_t accountId, int64_t last) {
  // Inserts the counter, or overwrites it with the given value even when that value is lower;
  // excluded.last_number is the value the insert tried to write.
  db.run("INSERT INTO risk_number_counters (account_id, last_number) VALUES (?, ?) "
         "ON CONFLICT (account_id) DO UPDATE SET last_number = excluded.last_number",
         accountId, last);
}

std::vector<domain::RiskCategory> listRiskCategories(Database& db, int64_t accountId) {
  std::vector<domain::RiskCategory> out;
  auto c = db.query("SELECT id, name, created_at FROM risk_categories WHERE account_id = ? ORDER BY id", accountId);
  while (c.step()) out.push_back({c.getInt(0), c.getText(1), c.getText(2)});
  return out;
}

std::optional<domain::RiskCategory> findRiskCategory(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query("SELECT id, name, created_at FROM risk_categories WHERE account_id = ? AND id = ?", accountId, id);
  if (!c.step()) return std::nullopt;
  return domain::RiskCategory{c.getInt(0), c.getText(1), c.getText(2)};
}

std::optional<domain::RiskCategory> findRiskCategoryNamed(Database& db, int64_t accountId, const std::string& name) {
  // The few categories are compared here: SQL's case rules differ between the engines and
  // do not fold accented letters.
  const std::string key = domain::categoryNameKey(name);
  for (auto& c : listRiskCategories(db, accountId))
    if (domain::categoryNameKey(c.name) == key) return std::move(c);
  return std::nullopt;
}

void insertRiskCategory(Database& db, int64_t accountId, domain::RiskCategory& c) {
  if (c.createdAt.empty()) c.createdAt = nowIso();
  db.run("INSERT INTO risk_categories (account_id, name, created_at) VALUES (?, ?, ?)", accountId, c.name, c.createdAt);
  c.id = db.lastInsertId();
}

void renameRiskCategory(Database& db, int64_t accountId, int64_t id, const std::string& name) {
  // Only the category row changes; risks keep the old name text until moveRisksToCategory rewrites
  // them.
  db.run("UPDATE risk_categories SET name = ? WHERE account_id = ? AND id = ?", name, accountId, id);
}

bool deleteRiskCategory(Database& db, int64_t accountId, int64_t id) {
  return db.run("DELETE FROM risk_categories WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

// Returns how many risks were moved. Every risk of the account is read and its key compared in
// C++, so it folds names the same way findRiskCategoryNamed does.
int64_t moveRisksToCategory(Database& db, int64_t accountId, const std::string& from, const std::string& to) {
  const std::string key = domain::categoryNameKey(from);
  std::vector<int64_t> ids;
  {
    // Scoped so that this cursor is released before the updates run.
    auto c = db.query("SELECT id, category FROM risks WHERE account_id = ?", accountId);
    while (c.step())
      if (domain::categoryNameKey(c.getView(1)) == key) ids.push_back(c.getInt(0));
  }
  // One moment for every moved risk, so they all share the same updated_at.
  std::string now = nowIso();
  for (int64_t id : ids)
    db.run("UPDATE risks SET category = ?, updated_at = ? WHERE account_id = ? AND id = ?", to, now, accountId, id);
  return static_cast<int64_t>(ids.size());
}

void ensureDefaultRiskCategories(Database& db, int64_t accountId) {
  {
    auto c = db.query("SELECT 1 FROM risk_categories WHERE account_id = ? LIMIT 1", accountId);
    // Returns as soon as one category exists, so the defaults go only to an account with none; the
    // defaults then share one created_at.
    if (c.step()) return;
  }
  std::string now = nowIso();
  for (const char* name : domain::kDefaultRiskCategories)
    db.run("INSERT INTO risk_categories (account_id, name, created_at) VALUES (?, ?, ?)", accountId, name, now);
}

}  // namespace orvane::store
