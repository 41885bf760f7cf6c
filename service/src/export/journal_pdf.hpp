#pragma once
// The work journal as a PDF (the standard export, and the file the official export time-stamps):
// a header with the project, the candidate, the period and the export moment; the entries oldest
// first, day by day with the day's time against the maximum of a working day; each entry's
// start–end, duration, phase, visa, summary and non-empty texts under their labels; the totals;
// "Page n / N" at the foot of every page. Every user text is printed as typed.

#include "domain/documentation_records.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::exports {

struct JournalPdfInput {
  std::string projectName, candidateName;  // empty when the project has none
  std::string startDate, endDate;          // "yyyy-MM-dd", or empty
  std::optional<std::string> workingHoursJson;
  std::vector<domain::JournalEntry> entries;
  std::string exportedAt;  // as printed: "15.12.2026 à 10:42"
  bool official = false;   // the file of the time-stamped export
};

// The PDF file; throws pdf::PdfError when cairo fails. Runs on an export thread.
std::string renderJournalPdf(const JournalPdfInput& input);

}  // namespace orvane::exports
