#include "store/criteria_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

std::vector<domain::EvaluationCriterion> listCriteria(Database& db, int64_t accountId) {
  std::vector<domain::EvaluationCriterion> out;
  auto c = db.query(
      "SELECT id, code, category, title, description, indicator, max_points, linked_task_ids, \"order\", "
      "created_at, updated_at FROM evaluation_criteria WHERE account_id = ? ORDER BY \"order\", id",
      accountId);
  while (c.step()) {
    domain::EvaluationCriterion e;
    e.id = c.getInt(0);
    e.code = c.getOptText(1);
    e.category = c.getOptText(2);
    e.title = c.getText(3);
    e.description = c.getOptText(4);
    e.indicator = c.getOptText(5);
    e.maxPoints = c.getInt(6);
    if (auto links = c.getOptText(7)) e.linkedTaskIds = domain::parseLinkedTaskIds(*links);
    e.order = c.getInt(8);
    e.createdAt = c.getText(9);
    e.updatedAt = c.getText(10);
    out.push_back(std::move(e));
  }
  return out;
}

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
  if (e.linkedTaskIds) links = domain::linkedTaskIdsText(*e.linkedTaskIds);
  db.run("INSERT INTO evaluation_criteria (account_id, code, category, title, description, indicator, max_points, "
         "linked_task_ids, \"order\", created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, e.code, e.category, e.title, e.description, e.indicator, e.maxPoints, links, e.order,
         e.createdAt, e.updatedAt);
  e.id = db.lastInsertId();
}

}  // namespace orvane::store
