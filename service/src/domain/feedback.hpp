#pragma once
// A bug report or an idea sent from the feedback page, and the checks it must pass before it
// is stored. Lengths are counted in characters, as the form counts them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::domain {

struct FeedbackInput {
  std::string type;  // "bug" or "feature"
  std::string title, description;
  std::optional<std::string> pageUrl, userAgent;
};

inline constexpr size_t kFeedbackTitleMax = 200;
inline constexpr size_t kFeedbackDescriptionMax = 2000;
inline constexpr size_t kFeedbackPageUrlMax = 2048;
inline constexpr size_t kFeedbackUserAgentMax = 500;
// Sends an account may make within any rolling hour.
inline constexpr int kFeedbackPerHour = 10;

// Trims the texts (an empty page or browser becomes none) and checks them; throws RuleError
// with the form's own message on the first fault.
FeedbackInput checkFeedback(FeedbackInput in);

// True for an absolute http or https address with a host and no blank or control character.
bool isWebAddress(std::string_view url);

}  // namespace orvane::domain
