// Every column of account data either travels in the portable project file or is on the short
// list of what deliberately stays behind. A new table or column that is neither fails here,
// before a restored project silently loses it.

#include "project_fixture.hpp"

#include <map>
#include <set>
#include <sstream>

using namespace orvane::testing;

namespace {

// Where each table's records sit in the file.
const std::map<std::string, std::string> kTablePlaces = {
    {"project_settings", "projet"},
    {"sections", "planning.phases"},
    {"tasks", "planning.taches"},
    {"milestones", "planning.jalons"},
    {"task_dependencies", "planning.dependances"},
    {"task_recurrence_exceptions", "planning.exceptions"},
    {"sick_days", "planning.joursMaladie"},
    {"baselines", "planning.baselines"},
    {"baseline_tasks", "planning.baselines.tasks"},
    {"journal_entries", "journal"},
    {"risks", "risques"},
    {"risk_categories", "categoriesRisques"},
    {"risk_number_counters", "numerotationRisques"},
    {"evaluation_criteria", "evaluation.criteres"},
    {"checklist_items", "checklist"},
    {"documents", "documents"},
    {"document_sections", "documents.sections"},
    {"document_versions", "documents.versions"},
    {"document_version_sections", "documents.versions.sections"},
};

// Keys the file spells differently from the column's camel case.
const std::map<std::string, std::string> kRenamed = {
    {"project_settings.project_name", "nom"},
    {"project_settings.candidate_name", "candidat"},
    {"project_settings.start_date", "dateDebut"},
    {"project_settings.end_date", "dateFin"},
    {"checklist_items.item_key", "key"},
};

// What stays behind, and why.
const std::set<std::string> kNotExportedTables = {
    "accounts",     // who signs in is not part of the project
    "sessions",     // sign-in sessions
    "auth_tokens",  // e-mailed verification and reset links
    "rate_limit_events",  // sign-in failures and e-mail cooldowns, not tied to an account
    // A session being timed right now: restoring it from a file would book time again, or start
    // a clock in an account that never ran it.
    "work_timers",
    // Reports sent to the product's team, not project data; they stay when the account goes.
    "feedback",
};
bool notExportedColumn(const std::string& table, const std::string& column) {
  // The owner is the importing account; row ids are replaced by positions in each list.
  if (column == "account_id") return true;
  // A version's copy of a section is part of that version, with no identity of its own.
  if (column == "id") return table == "document_version_sections";  // others carried, as positions
  // Children sit inside their parent's record instead of naming it.
  return (table == "baseline_tasks" && column == "baseline_id") ||
         (table == "document_sections" && column == "document_id") ||
         (table == "document_versions" && column == "document_id") ||
         (table == "document_version_sections" && column == "version_id");
}

std::string camelCase(const std::string& column) {
  std::string out;
  bool upper = false;
  for (char c : column) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

// The first record found at a dotted place of the file ("documents.versions.sections").
const json::object* firstRecordAt(const json::value& file, const std::string& place) {
  const json::value* current = &file;
  std::stringstream parts(place);
  std::string part;
  while (std::getline(parts, part, '.')) {
    if (current->is_array()) {
      if (current->as_array().empty()) return nullptr;
      current = &current->as_array()[0];
    }
    auto* next = current->as_object().if_contains(part);
    if (!next) return nullptr;
    current = next;
  }
  if (current->is_array()) {
    if (current->as_array().empty()) return nullptr;
    current = &current->as_array()[0];
  }
  return current->is_object() ? &current->as_object() : nullptr;
}

}  // namespace

TEST(ProjectSchema, EveryColumnOfAccountDataIsExportedOrListedAsLeftBehind) {
  ServiceProcess svc{hostedOptions()};
  auto alice = hostedAccount(svc, "alice");
  buildFullProject(svc, alice, accountIdOf(svc, "alice"));
  auto r = alice.get("/api/project-export");
  ASSERT_EQ(r.status, 200) << r.body;
  auto file = r.json();

  // Each engine lists its own tables; the schema's bookkeeping is not account data.
  std::string columns =
      svc.usesPostgres()
          ? storeSql(svc, "SELECT table_name || '.' || column_name FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND table_name <> 'schema_version' ORDER BY 1")
          : storeSql(svc, "SELECT m.name || '.' || p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                          "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY 1");
  std::stringstream lines(columns);
  std::string line;
  size_t checked = 0;
  std::set<std::string> tablesSeen;
  while (std::getline(lines, line)) {
    auto dot = line.find('.');
    std::string table = line.substr(0, dot), column = line.substr(dot + 1);
    tablesSeen.insert(table);
    if (kNotExportedTables.count(table) || notExportedColumn(table, column)) continue;
    auto place = kTablePlaces.find(table);
    if (place == kTablePlaces.end()) {
      ADD_FAILURE() << "table " << table << " is neither in the project file nor listed as left behind";
      continue;
    }
    const json::object* record = firstRecordAt(file, place->second);
    ASSERT_NE(record, nullptr) << "the fixture has no record at " << place->second;
    auto renamed = kRenamed.find(line);
    std::string key = renamed != kRenamed.end() ? renamed->second : camelCase(column);
    EXPECT_TRUE(record->contains(key)) << line << " is not carried by the file (expected key " << key << " at "
                                       << place->second << ")";
    ++checked;
  }
  // The check ran over the real schema, new tables included.
  EXPECT_TRUE(tablesSeen.count("document_version_sections"));
  EXPECT_GT(checked, 150u);
}
