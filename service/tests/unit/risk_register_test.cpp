// The risk register's fixed rules: every cell of the level matrix, values off the scales,
// numbers, category names, the fields of a risk and the check of a new order.

#include "api/risk_input.hpp"
#include "domain/risk_register.hpp"
#include "domain/rule_error.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace orvane::domain;
namespace json = boost::json;

namespace {

// Turns an outcome into "status message": a RuleError becomes 409 when conflict() is true and 400
// otherwise, and an HttpError uses its own status. Returns "(accepted)" when fn returns, and lets
// any other exception escape.
std::string refusal(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RuleError& e) {
    return std::string(e.conflict() ? "409 " : "400 ") + e.what();
  } catch (const orvane::http::HttpError& e) {
    return std::to_string(e.status()) + " " + e.what();
  }
  return "(accepted)";
}

// A valid risk that the field cases below vary one key at a time. The padding in title and
// mitigationStrategy and the blank description let the first checks show trimming and
// blank-as-none.
const json::object kRisk{{"title", "  Panne du serveur "}, {"category", "Technique"},
                         {"description", "  "},            {"beforeSeverity", "Intolérable"},
                         {"beforeLikelihood", "Possible"}, {"mitigationStrategy", " Sauvegardes "},
                         {"afterSeverity", "Tolérable"},   {"afterLikelihood", "Improbable"},
                         {"canContinue", "Oui"}};

}  // namespace

TEST(RiskRegister, TheMatrixGivesEachPairItsLevel) {
  // Rows from "Improbable" to "Probable", columns from "Acceptable" to "Intolérable".
  const char* expected[3][4] = {{"LOW", "MEDIUM", "MEDIUM", "HIGH"},
                                {"LOW", "MEDIUM", "HIGH", "EXTREME"},
                                {"MEDIUM", "HIGH", "HIGH", "EXTREME"}};
  // Loops l over the three likelihoods and s over the four severities, reading expected[l][s]. For
  // example l = 1 ("Possible") and s = 3 ("Intolérable") gives EXTREME. The off-scale pairs below
  // show that the names are matched exactly, and that one bad value is enough to give Low.
  for (size_t l = 0; l < 3; ++l)
    for (size_t s = 0; s < 4; ++s)
      EXPECT_STREQ(riskLevelKey(riskLevel(kRiskSeverities[s], kRiskLikelihoods[l])), expected[l][s])
          << kRiskLikelihoods[l] << " × " << kRiskSeverities[s];
  // Off the scales: the lowest level, whatever the other value.
  for (auto [severity, likelihood] : {std::pair{"Intolerable", "Probable"}, std::pair{"intolérable", "Probable"},
                                      std::pair{"Intolérable", "Certain"}, std::pair{"", ""}})
    EXPECT_EQ(riskLevel(severity, likelihood), RiskLevel::Low) << severity << " × " << likelihood;
  // "Indésirable" is column 2 and "Possible" is row 1, which gives HIGH in the matrix and so the
  // label "Élevé".
  EXPECT_STREQ(riskLevelLabel(riskLevel("Indésirable", "Possible")), "Élevé");
  // Row 2, column 0 gives MEDIUM, shown as "Moyen".
  EXPECT_STREQ(riskLevelLabel(riskLevel("Acceptable", "Probable")), "Moyen");
  EXPECT_STREQ(riskLevelLabel(RiskLevel::Extreme), "Critique");
  EXPECT_STREQ(riskLevelLabel(RiskLevel::Low), "Bas");
  // One letter per level, joined from Low to Extreme.
  EXPECT_EQ(std::string() + riskLevelLetter(RiskLevel::Low) + riskLevelLetter(RiskLevel::Medium) +
                riskLevelLetter(RiskLevel::High) + riskLevelLetter(RiskLevel::Extreme),
            "LMHE");
}

TEST(RiskRegister, NumbersReadAndWriteAsTheRegisterShowsThem) {
  // The text form is the prefix "R-" followed by the plain decimal number.
  EXPECT_EQ(riskNumberText(7), "R-7");
  EXPECT_EQ(parseRiskNumber("R-7"), 7);
  EXPECT_EQ(parseRiskNumber("R-120"), 120);
  // Each string is refused for a different reason: no digits, zero, a leading zero, a lower-case
  // prefix, no dash, a trailing letter, a doubled dash, no prefix at all, and an eleven-digit
  // number. Refusal is nullopt, never an exception.
  for (const char* bad : {"R-", "R-0", "R-07", "r-7", "R7", "R-7a", "R--7", "7", "R-99999999999"})
    EXPECT_EQ(parseRiskNumber(bad), std::nullopt) << bad;
}

// Keys must match across letter case and across precomposed or combining accents, but an accent is
// never dropped: "Securite" keeps a key of its own.
TEST(RiskRegister, CategoryNamesCompareIgnoringCaseAndAccentEncoding) {
  EXPECT_EQ(categoryNameKey("Sécurité"), categoryNameKey("SÉCURITÉ"));
  // The bytes are e followed by U+0301, written as two code points where "Sécurité" uses one.
  EXPECT_EQ(categoryNameKey("Sécurité"), categoryNameKey("Se\xCC\x81\x63urite\xCC\x81"));  // combining accents
  EXPECT_NE(categoryNameKey("Sécurité"), categoryNameKey("Securite"));
  EXPECT_EQ(refusal([] { checkRiskCategoryName(""); }), "400 Le nom de la catégorie est requis.");
  // The limit is 100, and a name of exactly 100 characters passes.
  EXPECT_EQ(refusal([] { checkRiskCategoryName(std::string(100, 'e')); }), "(accepted)");
  EXPECT_EQ(refusal([] {
              std::string name;
              // The length counts characters, not bytes: 100 "é" take 200 bytes and still pass.
              for (int i = 0; i < 100; ++i) name += "é";  // 100 characters, 200 bytes
              checkRiskCategoryName(name);
            }),
            "(accepted)");
  // One character past the limit is refused, and the message states the limit.
  EXPECT_EQ(refusal([] { checkRiskCategoryName(std::string(101, 'e')); }),
            "400 Le nom de la catégorie est trop long (100 caractères au plus).");
}

TEST(RiskRegister, ARiskTakesItsFieldsTrimmedAndChecked) {
  Risk r;
  // The third argument true applies the fields as a new risk, where every required field must be
  // present; the update below passes false.
  applyRiskInput(r, orvane::api::readRiskInput(kRisk), true);
  EXPECT_EQ(r.title, "Panne du serveur");
  EXPECT_EQ(r.description, std::nullopt);  // blank is none
  EXPECT_EQ(r.mitigationStrategy, "Sauvegardes");
  EXPECT_EQ(r.beforeSeverity, "Intolérable");
  EXPECT_EQ(r.afterLikelihood, "Improbable");

  // Returns a copy of kRisk with key replaced or added, so each case differs from the valid risk
  // by exactly one field.
  auto with = [](const char* key, json::value v) {
    json::object o = kRisk;
    o[key] = std::move(v);
    return o;
  };
  auto without = [](const char* key) {
    json::object o = kRisk;
    o.erase(key);
    return o;
  };
  // Returns a closure that holds its own copy of o, so the input is read and applied only when
  // refusal runs it, and any throw is caught there.
  auto create = [](json::object o) {
    return [o] {
      Risk r;
      applyRiskInput(r, orvane::api::readRiskInput(o), true);
    };
  };
  const std::string severities = "« Acceptable », « Tolérable », « Indésirable » ou « Intolérable ».";
  const std::string likelihoods = "« Improbable », « Possible » ou « Probable ».";
  // Length limits count characters, as with category names: 201 'a' are refused while 200 "é" (400
  // bytes) pass. A null category fails like a missing one, and scale values are matched exactly,
  // so a missing accent or lower case fails.
  struct Case {
    const char* name;
    std::function<void()> apply;
    std::string message;
  } cases[] = {
      {"blank title", create(with("title", "   ")), "400 Le titre du risque est requis."},
      {"no title", create(without("title")), "400 Le titre du risque est requis."},
      {"title of 201 characters", create(with("title", json::string(std::string(201, 'a')))),
       "400 Le titre du risque est trop long (200 caractères au plus)."},
      {"title of 200 accented characters",
       create(with("title",
                   [] {
                     json::string t;
                     for (int i = 0; i < 200; ++i) t += "é";
                     return t;
                   }())),
       "(accepted)"},
      {"no category", create(with("category", nullptr)), "400 La catégorie du risque est requise."},
      {"severity before", create(with("beforeSeverity", "Grave")),
       "400 La gravité avant atténuation doit être " + severities},
      {"severity without accent", create(with("afterSeverity", "Tolerable")),
       "400 La gravité après atténuation doit être " + severities},
      {"likelihood before in lower case", create(with("beforeLikelihood", "possible")),
       "400 La probabilité avant atténuation doit être " + likelihoods},
      {"likelihood after missing", create(without("afterLikelihood")),
       "400 La probabilité après atténuation doit être " + likelihoods},
      {"can continue", create(with("canContinue", "Peut-être")), "400 « Continuer? » doit être « Oui » ou « Non »."},
      {"can continue missing", create(without("canContinue")), "400 « Continuer? » doit être « Oui » ou « Non »."},
      {"description too long", create(with("description", json::string(std::string(20001, 'x')))),
       "400 La description est trop longue (20 000 caractères au plus)."},
      {"title not a text", create(with("title", 12)), "400 Le champ « title » doit être un texte."},
  };
  // Each case prints its name when the refusal text differs from the expected one.
  for (const auto& k : cases) EXPECT_EQ(refusal(k.apply), k.message) << k.name;

  // An update changes only what it sends.
  Risk stored = r;
  // With false, only the keys present are applied. Here just afterSeverity changes, and the
  // trimmed title and mitigation from the creation above stay.
  applyRiskInput(stored, orvane::api::readRiskInput(json::object{{"afterSeverity", "Acceptable"}}), false);
  EXPECT_EQ(stored.afterSeverity, "Acceptable");
  EXPECT_EQ(stored.title, "Panne du serveur");
  EXPECT_EQ(stored.mitigationStrategy, "Sauvegardes");
  // A key that an update does send is still checked: an empty title is refused as it would be on
  // creation.
  EXPECT_EQ(refusal([&] { applyRiskInput(stored, orvane::api::readRiskInput(json::object{{"title", ""}}), false); }),
            "400 Le titre du risque est requis.");
}

TEST(RiskRegister, ANewOrderNamesEveryRiskOnce) {
  struct Case {
    std::vector<int64_t> ordered;
    const char* result;
  } cases[] = {
      {{3, 1, 2}, "(accepted)"},
      {{1, 2, 3}, "(accepted)"},
      {{1, 2}, "409 La liste des risques a changé. Rechargez la page."},
      {{1, 2, 3, 4}, "409 La liste des risques a changé. Rechargez la page."},
      {{1, 2, 9}, "409 La liste des risques a changé. Rechargez la page."},
      {{1, 1, 2, 3}, "400 La liste « orderedIds » nomme un risque plus d'une fois."},
      {{1, 1, 2}, "400 La liste « orderedIds » nomme un risque plus d'une fois."},
  };
  // The stored ids are always {1, 2, 3}. A missing, extra or unknown id is a 409 conflict, because
  // the list changed underneath the user. {1, 1, 2} both repeats 1 and leaves out 3, yet gives
  // 400, so the duplicate check comes first.
  for (const auto& k : cases)
    EXPECT_EQ(refusal([&] { checkRiskOrder({1, 2, 3}, k.ordered); }), k.result) << ::testing::PrintToString(k.ordered);
  // No stored risks and an empty order is a valid reordering.
  EXPECT_EQ(refusal([] { checkRiskOrder({}, {}); }), "(accepted)");
}
