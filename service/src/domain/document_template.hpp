#pragma once
// The sections a new document starts with.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::domain {

struct TemplateSection {
  std::string_view title;
  std::optional<int64_t> minChars, maxChars;  // guides for the writer, not enforced
};

// A report (`rapport`) gets the chapters of the TPI report, whose lengths add up to the
// report's target of 15,000 to 22,000 characters; every other type one open section.
std::vector<TemplateSection> templateSections(std::string_view documentType);

}  // namespace orvane::domain
