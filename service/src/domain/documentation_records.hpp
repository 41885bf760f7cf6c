#pragma once
// The project documentation records (journal, risks and their categories, evaluation
// criteria, the deliverables checklist, documents with sections and versions) and the checks
// of their fields. Each apply… function copies the keys present in `body` onto the record (a
// default record when creating) and throws http::HttpError(400) with a French sentence on the
// first fault. They check what a record must always hold, not what a form asks of a new entry.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct JournalEntry {
  int64_t id = 0;
  std::string date;
  std::string content;
  int64_t durationMinutes = 0;
  std::optional<std::string> startTime, phase;
  std::optional<std::string> difficulties, problems, solutions, nextSteps, helpReceived;
  bool visaChecked = false;
  std::optional<std::string> visaDate;
  std::string createdAt, updatedAt;
};
void applyJournalFields(JournalEntry& e, const boost::json::object& body, bool creating);
// What every stored entry holds: a real date, a summary of 12 to 20,000 characters once
// trimmed, 5 minutes to 24 hours, a clock time or none, a phase key or none, texts of at most
// 20,000 characters, a real visa date or none. Throws HttpError(400) on the first fault.
void checkJournalEntry(const JournalEntry& e);
inline constexpr int64_t kJournalMinMinutes = 5;
inline constexpr int64_t kJournalMaxMinutes = 24 * 60;
inline constexpr size_t kJournalMinContent = 12;
inline constexpr size_t kJournalMaxText = 20000;
// What makes two entries the same block of work (date, start time, duration and summary), as
// one text: equal keys, same work.
std::string journalWorkKey(const JournalEntry& e);

struct Risk {
  int64_t id = 0;
  std::optional<int64_t> riskNumber;
  std::string title;
  std::string category;
  std::optional<std::string> description;
  std::string beforeSeverity = "Acceptable", beforeLikelihood = "Improbable";
  std::optional<std::string> mitigationStrategy;
  std::string afterSeverity = "Acceptable", afterLikelihood = "Improbable";
  std::string canContinue = "Oui";
  int64_t order = 0;  // place in the register
  std::string createdAt, updatedAt;
};
// Its rules are in domain/risk_register.hpp.

struct RiskCategory {
  int64_t id = 0;
  std::string name;
  std::string createdAt;
};

struct EvaluationCriterion {
  int64_t id = 0;
  std::optional<std::string> code;
  std::optional<std::string> category;  // "dco", "documentation", "presentation"
  std::string title;
  std::optional<std::string> description, indicator;
  int64_t maxPoints = 3;
  // The linked tasks' ids; none when the criterion has no links.
  std::optional<std::vector<int64_t>> linkedTaskIds;
  int64_t order = 0;
  std::string createdAt, updatedAt;
};
bool isCriterionCategory(std::string_view c);
// `linkedTaskIds` is read in its record form, the text of a JSON array of numbers (entries
// that are not ids dropped); text that is not an array is refused.
void applyCriterionFields(EvaluationCriterion& c, const boost::json::object& body, bool creating);
// The record's text form: an array gives its whole positive numbers (others dropped); null,
// or text that is not an array, gives none.
std::optional<std::vector<int64_t>> parseLinkedTaskIds(std::string_view text);
std::string linkedTaskIdsText(const std::vector<int64_t>& ids);

struct ChecklistItem {
  int64_t id = 0;
  // Which official deliverable the item is; none for an item brought by an older project file.
  std::optional<std::string> key;
  std::string label;
  std::optional<std::string> description;
  std::string status = "todo";  // "todo", "in_progress", "ready", "validated"
  bool isDone = false;
  std::optional<std::string> plannedDate, actualDate;
  int64_t order = 0;
  std::string createdAt, updatedAt;
};
void applyChecklistFields(ChecklistItem& item, const boost::json::object& body, bool creating);

struct DocumentSection {
  int64_t id = 0;
  std::string title;
  std::string content;  // rich text as HTML, cleaned by the allow-list before it is stored
  std::optional<int64_t> minChars, maxChars;
  int64_t order = 0;
  std::string createdAt, updatedAt;
};
// `content` is cleaned (see sectionContent).
void applyDocumentSectionFields(DocumentSection& s, const boost::json::object& body, bool creating);
// A section's rich text as it is stored: within the size limit, cleaned by the allow-list of
// domain/rich_text.
std::string sectionContent(std::string_view html);

// A section as it was when a version was taken.
struct DocumentVersionSection {
  std::optional<int64_t> sectionId;  // none once the section is gone
  std::string title;
  std::string content;
  std::optional<int64_t> minChars, maxChars;
  int64_t order = 0;
};

struct DocumentVersion {
  int64_t id = 0;
  int64_t versionNumber = 1;
  std::string createdAt;
  std::vector<DocumentVersionSection> sections;
};

struct Document {
  int64_t id = 0;
  std::string title;
  std::string type;  // "cdc", "rapport", "presentation", "annexe"
  std::string status = "draft";
  std::string createdAt, updatedAt;
  std::vector<DocumentSection> sections;
  std::vector<DocumentVersion> versions;
};
void applyDocumentFields(Document& d, const boost::json::object& body, bool creating);
// `status` alone, which must be one of the four.
void applyDocumentStatus(Document& d, const boost::json::object& body);

// An ISO 8601 moment as the service writes them ("2026-03-02T08:15:00.000Z"): a valid date,
// "T", hours and minutes, optional seconds and fraction, and an optional zone.
bool isIsoMoment(std::string_view text);

}  // namespace orvane::domain
