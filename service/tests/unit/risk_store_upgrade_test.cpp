// The schema step of the risk register on a database made before it: the counter goes on after
// the highest stored number, and projects get the default categories once, in display order.

#include "store/migrations.hpp"
#include "store/sqlite_db.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace orvane;

namespace {

bool hasTable(store::Database& db, const char* name) {
  auto c = db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", name);
  return c.step();
}

// The schema version that brings the risk counters (steps are numbered when merged).
int counterStep() {
  for (int v = 1; v < 100; ++v) {
    store::SqliteDatabase db{":memory:"};
    store::migrateTo(db, v);
    if (hasTable(db, "risk_number_counters")) return v;
  }
  return -1;
}

}  // namespace

TEST(RiskStoreUpgrade, CountersStartAfterTheHighestNumberAndProjectsGetTheDefaultCategories) {
  int step = counterStep();
  ASSERT_GT(step, 1);
  store::SqliteDatabase db{":memory:"};
  store::migrateTo(db, step - 1);
  db.exec(R"SQL(
INSERT INTO accounts (id, email, name, created_at, updated_at) VALUES
  (1, 'a@example.ch', 'Ana', 'x', 'x'), (2, 'b@example.ch', 'Ben', 'x', 'x'), (3, 'c@example.ch', 'Cléa', 'x', 'x');
INSERT INTO project_settings (account_id, project_name, candidate_name, company_name, start_date, end_date, updated_at)
  VALUES (1, 'P', 'Ana', 'SA', '2026-03-02', '2026-03-27', '2026-03-01T08:00:00.000Z'),
         (2, 'Q', 'Ben', 'SA', '2026-03-02', '2026-03-27', '2026-03-01T09:00:00.000Z');
INSERT INTO risk_categories (account_id, name, created_at) VALUES (2, 'Maison', 'x');
INSERT INTO risks (account_id, risk_number, title, category, before_severity, before_likelihood, after_severity,
    after_likelihood, can_continue, created_at, updated_at)
  VALUES (1, 4, 'a', 'Technique', 'Acceptable', 'Possible', 'Acceptable', 'Possible', 'Oui', 'x', 'x'),
         (1, 9, 'b', 'Technique', 'Acceptable', 'Possible', 'Acceptable', 'Possible', 'Oui', 'x', 'x'),
         (1, NULL, 'c', 'Technique', 'Acceptable', 'Possible', 'Acceptable', 'Possible', 'Oui', 'x', 'x'),
         (3, NULL, 'd', 'Projet', 'Acceptable', 'Possible', 'Acceptable', 'Possible', 'Oui', 'x', 'x');
)SQL");
  store::migrate(db);

  auto text = [&](const std::string& sql) {
    std::string out;
    auto c = db.query(sql);
    while (c.step()) out += (out.empty() ? "" : "|") + c.getText(0);
    return out;
  };
  EXPECT_EQ(text("SELECT account_id || ':' || last_number FROM risk_number_counters ORDER BY account_id"), "1:9");
  // Account 1 gets the seven in order; account 2 keeps its own; account 3 has no project.
  EXPECT_EQ(text("SELECT name FROM risk_categories WHERE account_id = 1 ORDER BY id"),
            "Fonctionnel|Technique|Sécurité|Organisationnel|Qualité|Conformité/LPD|Projet");
  EXPECT_EQ(text("SELECT DISTINCT created_at FROM risk_categories WHERE account_id = 1"), "2026-03-01T08:00:00.000Z");
  EXPECT_EQ(text("SELECT name FROM risk_categories WHERE account_id = 2"), "Maison");
  EXPECT_EQ(text("SELECT COUNT(*) FROM risk_categories WHERE account_id = 3"), "0");
  EXPECT_EQ(text("SELECT COUNT(*) FROM risks"), "4");
}
