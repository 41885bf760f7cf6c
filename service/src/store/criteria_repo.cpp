/*
 * Stores an account's evaluation criteria in evaluation_criteria, every query scoped by
 * account_id. Linked task ids are kept as one text column, written through linkedTaskIdsText and
 * read back through parseLinkedTaskIds; the unlink functions rewrite that text when tasks go away.
 * Rows are read with kColumns and criterionFrom, whose indexes follow the list's order.
 */
#include "store/criteria_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

namespace {

const char* const kColumns =
    "id, code, category, title, description, indicator, max_points, linked_task_ids, \"order\", created_at, "
    "updated_at";

domain::EvaluationCriterion criterionFrom(const Cursor& c) {
  domain::EvaluationCriterion e;
  e.id = c.getInt(0);
  e.code = c.getOptText(1);
  e.category = c.getOptText(2);
  e.title = c.getText(3);
  e.description = c.getOptText(4);
  e.indicator = c.getOptText(5);
  e.maxPoints = c.getInt(6);
  // NULL leaves linkedTaskIds unset; otherwise it takes whatever parseLinkedTaskIds returns for
  // the text.
  if (auto links = c.getOptText(7)) e.linkedTaskIds = domain::parseLinkedTaskIds(*links);
  e.order = c.getInt(8);
  e.createdAt = c.getText(9);
  e.updatedAt = c.getText(10);
  return e;
}

// An unset or empty list is stored as NULL, so the IS NOT NULL filter in unlinkTaskFromCriteria
// skips it.
std::optional<std::string> linksText(const domain::EvaluationCriterion& e) {
  if (!e.linkedTaskIds || e.linkedTaskIds->empty()) return std::nullopt;
  return domain::linkedTaskIdsText(*e.linkedTaskIds);
}

}  // namespace

std::vector<domain::EvaluationCriterion> listCriteria(Database& db, int64_t accountId) {
  std::vector<domain::EvaluationCriterion> out;
  auto c = db.query(std::string("SELECT ") + kColumns +
                        " FROM evaluation_criteria WHERE account_id = ? ORDER BY \"order\", id",
                    accountId);
  while (c.step()) out.push_back(criterionFrom(c));
  return out;
}

std::optional<domain::EvaluationCriterion> findCriterion(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string("SELECT ") + kColumns + " FROM evaluation_criteria WHERE account_id = ? AND id = ?",
                    accountId, id);
  if (!c.step()) return std::nullopt;
  return criterionFrom(c);
}

void updateCriterion(Database& db, int64_t accountId, domain::EvaluationCriterion& e) {
  // Every editable field is rewritten, order included; createdAt is left as it was.
  e.updatedAt = nowIso();
  db.run("UPDATE evaluation_criteria SET code = ?, category = ?, title = ?, description = ?, indicator = ?, "
         "max_points = ?, linked_task_ids = ?, \"order\" = ?, updated_at = ? WHERE account_id = ? AND id = ?",
         e.code, e.category, e.title, e.description, e.indicator, e.maxPoints, linksText(e), e.order, e.updatedAt,
         accountId, e.id);
}

bool deleteCriterion(Database& db, int64_t accountId, int64_t id) {
  // True only when a row of this account was removed.
  return db.run("DELETE FROM evaluation_criteria WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

int64_t nextCriterionOrder(Database& db, int64_t accountId) {
  auto c = db.query("SELECT MAX(\"order\") FROM evaluation_criteria WHERE account_id = ?", accountId);
  // An account without criteria starts at 0; otherwise one past the highest order, e.g. 4 when the
  // orders are 0, 3 and 1.
  return c.step() && !c.isNull(0) ? c.getInt(0) + 1 : 0;
}

// The row with exceptId is ignored, so a criterion being edited does not clash with its own code.
bool criterionCodeTaken(Database& db, int64_t accountId, const std::string& code, int64_t exceptId) {
  auto c = db.query("SELECT 1 FROM evaluation_criteria WHERE account_id = ? AND code = ? AND id <> ?", accountId, code,
                    exceptId);
  return c.step();
}

void unlinkTaskFromCriteria(Database& db, int64_t accountId, int64_t taskId) {
  // Changes are collected first and written once the cursor is closed, so no update runs while the
  // select is still reading the table.
  std::vector<std::pair<int64_t, std::optional<std::string>>> changed;
  {
    auto c = db.query("SELECT id, linked_task_ids FROM evaluation_criteria WHERE account_id = ? AND "
                      "linked_task_ids IS NOT NULL",
                      accountId);
    while (c.step()) {
      // Text that fails to parse counts as an empty list and leaves that row unchanged.
      auto ids = domain::parseLinkedTaskIds(c.getView(1)).value_or(std::vector<int64_t>{});
      auto kept = ids;
      // Removes every occurrence: [3, 7, 3] without task 3 becomes [7]. A list left empty is
      // stored as NULL.
      std::erase(kept, taskId);
      if (kept.size() == ids.size()) continue;
      changed.emplace_back(c.getInt(0), kept.empty() ? std::nullopt
                                                     : std::optional<std::string>(domain::linkedTaskIdsText(kept)));
    }
  }
  for (const auto& [id, links] : changed)
    db.run("UPDATE evaluation_criteria SET linked_task_ids = ? WHERE account_id = ? AND id = ?", links, accountId, id);
}

// One statement clears the links of all the account's criteria.
void unlinkAllTasksFromCriteria(Database& db, int64_t accountId) {
  db.run("UPDATE evaluation_criteria SET linked_task_ids = NULL WHERE account_id = ? AND linked_task_ids IS NOT NULL",
         accountId);
}

// Returns the first code, in the given order, that a criterion of the account already uses, with
// one query per code.
std::optional<std::string> firstExistingCriterionCode(Database& db, int64_t accountId,
                                                      const std::vector<std::string>& codes) {
  for (const auto& code : codes) {
    auto c = db.query("SELECT 1 FROM evaluation_criteria WHERE account_id = ? AND code = ?", accountId, code);
    if (c.step()) return code;
  }
  return std::nullopt;
}

void insertCriterion(Database& db, int64_t accountId, domain::EvaluationCriterion& e) {
  if (e.createdAt.empty()) e.createdAt = nowIso();
  if (e.updatedAt.empty()) e.updatedAt = e.createdAt;
  std::optional<std::string> links;
  // Unlike updateCriterion, a set but empty list is written through linkedTaskIdsText rather than
  // as NULL.
  if (e.linkedTaskIds) links = domain::linkedTaskIdsText(*e.linkedTaskIds);
  db.run("INSERT INTO evaluation_criteria (account_id, code, category, title, description, indicator, max_points, "
         "linked_task_ids, \"order\", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, e.code, e.category, e.title, e.description, e.indicator, e.maxPoints, links, e.order,
         e.createdAt, e.updatedAt);
  e.id = db.lastInsertId();
}

}  // namespace orvane::store
