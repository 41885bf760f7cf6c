// The checks of a feedback before it is stored: the form's messages, lengths in characters,
// and the page address.

#include "domain/feedback.hpp"
#include "domain/rule_error.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace orvane::domain;

namespace {

// Repeating a multibyte piece makes byte length and character count differ, which keeps the byte
// and character limits apart.
std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A passing bug report with no page address and no user agent. Each case below changes one field
// of it.
FeedbackInput valid() { return FeedbackInput{"bug", "Le glisser ne marche pas", "Étapes : ouvrir le Gantt.", {}, {}}; }

// The refusal's message, or "" when the input passes.
std::string refusal(const FeedbackInput& in) {
  try {
    checkFeedback(in);
    return "";
  } catch (const RuleError& e) {
    return e.what();
  }
}

}  // namespace

TEST(FeedbackRules, RefusalsAndLimitsInCharacters) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because captureless lambdas convert to it.
    void (*change)(FeedbackInput&);
    const char* message;  // "" when accepted
  } cases[] = {
      {"valid bug", [](FeedbackInput&) {}, ""},
      {"idea", [](FeedbackInput& f) { f.type = "feature"; }, ""},
      {"unknown type", [](FeedbackInput& f) { f.type = "question"; }, "Le type de retour doit être « bug » ou « feature »."},
      {"type in capitals", [](FeedbackInput& f) { f.type = "Bug"; }, "Le type de retour doit être « bug » ou « feature »."},
      {"no type", [](FeedbackInput& f) { f.type = ""; }, "Le type de retour doit être « bug » ou « feature »."},
      {"empty title", [](FeedbackInput& f) { f.title = ""; }, "Donne un titre court"},
      {"blank title", [](FeedbackInput& f) { f.title = " \t\n "; }, "Donne un titre court"},
      // 200 two-byte characters are 400 bytes: still within the limit.
      {"200 accented characters", [](FeedbackInput& f) { f.title = repeat("é", 200); }, ""},
      {"201 accented characters", [](FeedbackInput& f) { f.title = repeat("é", 201); }, "200 caractères max"},
      {"200 characters inside blanks", [](FeedbackInput& f) { f.title = "  " + repeat("a", 200) + "  "; }, ""},
      {"200 emoji", [](FeedbackInput& f) { f.title = repeat("🎉", 200); }, ""},
      {"blank description", [](FeedbackInput& f) { f.description = "\n\n  "; }, "Décris ton retour"},
      {"2000 characters", [](FeedbackInput& f) { f.description = repeat("œ", 2000); }, ""},
      {"2001 characters", [](FeedbackInput& f) { f.description = repeat("œ", 2001); }, "2000 caractères max"},
      {"https page", [](FeedbackInput& f) { f.pageUrl = "https://orvane.example/gantt"; }, ""},
      {"http loopback page", [](FeedbackInput& f) { f.pageUrl = "http://127.0.0.1:4312/feedback"; }, ""},
      {"scheme in capitals", [](FeedbackInput& f) { f.pageUrl = "HTTP://localhost/x"; }, ""},
      {"empty page", [](FeedbackInput& f) { f.pageUrl = ""; }, ""},
      {"blank page", [](FeedbackInput& f) { f.pageUrl = "   "; }, ""},
      {"page of 2048", [](FeedbackInput& f) { f.pageUrl = "https://h/" + repeat("a", 2038); }, ""},
      {"page of 2049", [](FeedbackInput& f) { f.pageUrl = "https://h/" + repeat("a", 2039); },
       "L'adresse de la page dépasse 2048 caractères."},
      {"script address", [](FeedbackInput& f) { f.pageUrl = "javascript:alert(1)"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"ftp address", [](FeedbackInput& f) { f.pageUrl = "ftp://h/x"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"relative path", [](FeedbackInput& f) { f.pageUrl = "/feedback"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"no host", [](FeedbackInput& f) { f.pageUrl = "https:///feedback"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"port without host", [](FeedbackInput& f) { f.pageUrl = "http://:8080/"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"blank inside", [](FeedbackInput& f) { f.pageUrl = "https://h/a b"; },
       "L'adresse de la page doit être une adresse http:// ou https://."},
      {"user agent of 500", [](FeedbackInput& f) { f.userAgent = repeat("M", 500); }, ""},
      {"user agent of 501", [](FeedbackInput& f) { f.userAgent = repeat("M", 501); },
       "La description du navigateur dépasse 500 caractères."},
  };
  // Each case starts from a fresh valid input, so only the changed field can cause a refusal.
  for (const auto& c : cases) {
    FeedbackInput in = valid();
    c.change(in);
    EXPECT_EQ(refusal(in), c.message) << c.name;
  }
}

// checkFeedback returns trimmed copies of the title, description and page address. A blank user
// agent, and an empty page address, come back as nullopt instead of an empty string.
TEST(FeedbackRules, TextsAreTrimmedAndEmptyOptionalsBecomeNone) {
  FeedbackInput in{"feature", "  Export ICS \n", "\tQuel besoin ?  ", std::string("  https://h/journal  "),
                   std::string("   ")};
  auto out = checkFeedback(in);
  EXPECT_EQ(out.title, "Export ICS");
  EXPECT_EQ(out.description, "Quel besoin ?");
  EXPECT_EQ(out.pageUrl, std::optional<std::string>("https://h/journal"));
  EXPECT_EQ(out.userAgent, std::nullopt);
  EXPECT_EQ(checkFeedback(FeedbackInput{"bug", "t", "d", std::string(""), {}}).pageUrl, std::nullopt);
}
