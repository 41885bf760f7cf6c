/*
 * Loads and stores the one settings row of an account, reading its columns by their positions in
 * kColumns. The list of excluded days is kept as a JSON array in text form: saving serializes the
 * integers with Boost.JSON, and loading parses them back.
 */
#include "store/project_settings_repo.hpp"

#include "store/store.hpp"

#include <boost/json.hpp>

namespace orvane::store {

namespace {
// The 23 columns shared by the SELECT and the INSERT. A column added here needs a matching read,
// bind and placeholder at the same position.
const char* kColumns =
    "project_name, candidate_name, company_name, expert_name, expert2_name, trainer_name, cexp_name, "
    "orientation, workplace, schedule, total_hours, equipment, prerequisites, project_description, "
    "technical_points, start_date, end_date, working_hours, excluded_days, methodology, "
    "journal_start_time_prefill, send_weekly_digest, updated_at";
}

std::optional<domain::ProjectSettings> loadProjectSettings(Database& db, int64_t accountId) {
  auto c = db.query(std::string("SELECT ") + kColumns + " FROM project_settings WHERE account_id = ?", accountId);
  if (!c.step()) return std::nullopt;
  domain::ProjectSettings s;
  // A running index, so each read takes the next column of kColumns; moving one read shifts every
  // field after it.
  int i = 0;
  s.projectName = c.getText(i++);
  s.candidateName = c.getText(i++);
  s.companyName = c.getText(i++);
  s.expertName = c.getOptText(i++);
  s.expert2Name = c.getOptText(i++);
  s.trainerName = c.getOptText(i++);
  s.cexpName = c.getOptText(i++);
  s.orientation = c.getOptText(i++);
  s.workplace = c.getOptText(i++);
  s.schedule = c.getOptText(i++);
  s.totalHours = c.getOptDouble(i++);
  s.equipment = c.getOptText(i++);
  s.prerequisites = c.getOptText(i++);
  s.projectDescription = c.getOptText(i++);
  s.technicalPoints = c.getOptText(i++);
  s.startDate = c.getText(i++);
  s.endDate = c.getText(i++);
  s.workingHoursJson = c.getOptText(i++);
  s.excludedDays.clear();
  // parse throws if the stored text is not JSON, and as_array or as_int64 throw if it is not an
  // array of integers; the text "[0,6]" gives days 0 and 6.
  const boost::json::value excluded = boost::json::parse(c.getText(i++));
  for (const auto& d : excluded.as_array()) s.excludedDays.push_back(static_cast<int>(d.as_int64()));
  s.methodology = c.getText(i++);
  s.journalStartTimePrefill = c.getText(i++);
  // Stored as an integer; any nonzero value reads as true.
  s.sendWeeklyDigest = c.getInt(i++) != 0;
  s.updatedAt = c.getText(i++);
  return s;
}

void saveProjectSettings(Database& db, int64_t accountId, domain::ProjectSettings& s, bool keepUpdatedAt) {
  // A normal save always stamps now. A restore keeps the record's moment, yet an empty one is
  // still replaced with now.
  if (!keepUpdatedAt || s.updatedAt.empty()) s.updatedAt = nowIso();
  boost::json::array excluded;
  for (int d : s.excludedDays) excluded.push_back(d);
  // account_id plus the 23 columns of kColumns, bound in that same order.
  db.run(std::string("INSERT OR REPLACE INTO project_settings (account_id, ") + kColumns +
             ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, s.projectName, s.candidateName, s.companyName, s.expertName, s.expert2Name, s.trainerName,
         s.cexpName, s.orientation, s.workplace, s.schedule, s.totalHours, s.equipment, s.prerequisites,
         s.projectDescription, s.technicalPoints, s.startDate, s.endDate, s.workingHoursJson,
         boost::json::serialize(excluded), s.methodology, s.journalStartTimePrefill, s.sendWeeklyDigest,
         s.updatedAt);
}

}  // namespace orvane::store
