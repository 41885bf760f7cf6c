#pragma once
// The risk register as a PDF: A4 landscape, the register's twelve columns with each level in
// French on its colour, then the level matrix and its legend.

#include "domain/documentation_records.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::pdf {

struct RiskRegister {
  std::optional<std::string> projectName;
  std::string exportDate;  // yyyy-MM-dd
  std::vector<domain::Risk> risks;  // in register order
};

// The whole file. Throws PdfError when it cannot be made.
std::string renderRisksPdf(const RiskRegister& reg);

}  // namespace orvane::pdf
