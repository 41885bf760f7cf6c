#pragma once
// The project's settings record: its rules, and its JSON form.

#include <boost/json/fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orvane::domain {

struct ProjectSettings {
  std::string projectName, candidateName, companyName;
  std::optional<std::string> expertName, expert2Name, trainerName, cexpName, orientation, workplace, schedule;
  std::optional<double> totalHours;
  std::optional<std::string> equipment, prerequisites, projectDescription, technicalPoints;
  std::string startDate, endDate;
  std::optional<std::string> workingHoursJson;  // normalised JSON text of WorkingHours, or none
  std::vector<int> excludedDays{0, 6};
  std::string methodology = "hermes";
  std::string journalStartTimePrefill = "auto";
  bool sendWeeklyDigest = true;
  std::string updatedAt;
};

// Applies the keys present in `body` over `base` (a fresh record when none is stored yet) and
// checks the result. Throws http::HttpError(400) with a French sentence on the first fault.
ProjectSettings applySettings(const std::optional<ProjectSettings>& base, const boost::json::object& body);

boost::json::value toJson(const ProjectSettings& s);

// Known methodologies and their phase keys, in display order.
const std::vector<std::string>& methodologyPhases(const std::string& methodology);
bool isKnownMethodology(const std::string& methodology);

}  // namespace orvane::domain
