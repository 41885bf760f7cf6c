#include "store/copy_database.hpp"

#include "store/migrations.hpp"

#include <algorithm>

namespace orvane::store {

namespace {

// Every table, parents before the tables that point at them (PostgreSQL checks each link as
// the row arrives). A table missing here stops the copy rather than being left behind.
const std::vector<std::string> kTables = {
    "accounts",         "sessions",           "auth_tokens",       "project_settings",
    "sections",         "milestones",         "tasks",             "task_dependencies",
    "task_recurrence_exceptions",             "sick_days",         "baselines",
    "baseline_tasks",   "journal_entries",    "risk_categories",   "risks",
    "evaluation_criteria",                    "checklist_items",   "documents",
    "document_sections", "document_versions", "document_version_sections",
    "rate_limit_events", "risk_number_counters", "work_timers",
    "feedback",
};

int64_t count(Database& db, const std::string& table) {
  auto c = db.query("SELECT COUNT(*) FROM " + table);  // a name from the list above, never input
  c.step();
  return c.getInt(0);
}

std::vector<std::string> columnsOf(Database& sqlite, const std::string& table) {
  std::vector<std::string> out;
  auto c = sqlite.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", table);
  while (c.step()) out.push_back(c.getText(0));
  return out;
}

bool hasIdColumn(const std::vector<std::string>& columns) {
  return std::find(columns.begin(), columns.end(), "id") != columns.end();
}

}  // namespace

std::vector<CopiedTable> copyDatabase(Database& source, Database& target) {
  if (source.engine() != Engine::Sqlite || target.engine() != Engine::Postgres)
    throw DbError(0, "la copie va d'une base SQLite vers une base PostgreSQL");
  migrate(source);
  {
    auto c = source.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (c.step()) {
      std::string name = c.getText(0);
      if (std::find(kTables.begin(), kTables.end(), name) == kTables.end())
        throw DbError(0, "la table « " + name + " » de la base SQLite n'est pas connue de la copie");
    }
  }
  migrate(target);
  for (const auto& table : kTables)
    if (count(target, table) > 0)
      throw DbError(0, "la base PostgreSQL contient déjà des données (table « " + table +
                           " ») : la copie ne se fait que dans une base vide");

  std::vector<CopiedTable> copied;
  // One state of the source, all of it into the target in one transaction.
  source.snapshot([&] {
  target.transaction([&] {
    copied.clear();
    for (const auto& table : kTables) {
      auto columns = columnsOf(source, table);
      std::string list, marks;
      for (size_t i = 0; i < columns.size(); ++i) {
        list += (i ? ", " : "") + ("\"" + columns[i] + "\"");
        marks += i ? ", ?" : "?";
      }
      Statement& insert = target.prepare("INSERT INTO " + table + " (" + list + ") VALUES (" + marks + ")");
      auto rows = source.query("SELECT " + list + " FROM " + table);
      while (rows.step()) {
        insert.reset();
        for (size_t i = 0; i < columns.size(); ++i) {
          int col = static_cast<int>(i);
          if (rows.isNull(col)) insert.bind(col + 1, null);
          else insert.bind(col + 1, rows.getView(col));  // PostgreSQL reads each text as its column's type
        }
        insert.run();
      }
      insert.reset();
      // Ids were copied as they are: the identity goes on after the highest one.
      if (hasIdColumn(columns))
        target.query("SELECT setval(pg_get_serial_sequence('" + table + "', 'id'), "
                     "GREATEST((SELECT MAX(id) FROM " + table + "), 1), (SELECT MAX(id) FROM " + table +
                     ") IS NOT NULL)")
            .run();
      int64_t expected = count(source, table), got = count(target, table);
      if (expected != got)
        throw DbError(0, "la table « " + table + " » compte " + std::to_string(got) + " lignes au lieu de " +
                             std::to_string(expected));
      copied.push_back({table, got});
    }
  });
  return 0;
  });
  return copied;
}

}  // namespace orvane::store
