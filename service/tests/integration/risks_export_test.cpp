// GET /api/risks/export-pdf on the real service, read back with poppler.

#include "project_fixture.hpp"
#include "support/pdf_text.hpp"

#include <regex>

using namespace orvane::testing;

namespace {

// Builds a POST /api/risks body. Only the title, category, description, before-mitigation rating,
// strategy and answer vary. The after-mitigation rating is always Acceptable × Improbable.
// Strategy defaults to an empty string and canContinue to "Oui".
json::object risk(const std::string& title, const std::string& category, const std::string& description,
                  const char* severity, const char* likelihood, const std::string& strategy = "",
                  const char* canContinue = "Oui") {
  return json::object{{"title", title},
                      {"category", category},
                      {"description", description},
                      {"beforeSeverity", severity},
                      {"beforeLikelihood", likelihood},
                      {"mitigationStrategy", strategy},
                      {"afterSeverity", "Acceptable"},
                      {"afterLikelihood", "Improbable"},
                      {"canContinue", canContinue}};
}

// Counts non-overlapping matches. Each search resumes just past the previous match, so "aa" in
// "aaaa" counts 2, not 3.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

// Alice gets two risks and Bob one before the export. The checks on both exports then show that
// each PDF holds only the caller's own register.
TEST(RisksExport, TheRegisterReadsBackWithItsLevelsAndTheMatrix) {
  ServiceProcess svc{hostedOptions()};
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  ASSERT_EQ(alice.post("/api/risks", risk("Panne électrique", "Technique", "Données perdues à l'été", "Intolérable",
                                          "Possible", "Onduleur"))
                .status,
            201);
  // Markup in the title and description must come out as literal text. It must be neither
  // interpreted as formatting nor escaped a second time.
  ASSERT_EQ(alice.post("/api/risks", risk("<b>&amp;</b> balisé", "Sécurité", "<i>texte</i>", "Tolérable",
                                          "Improbable", "", "Non"))
                .status,
            201);
  // Bob files this risk under his own account. Neither "Secret de Bob" nor any part of it may
  // appear in Alice's export.
  ASSERT_EQ(bob.post("/api/risks", risk("Secret de Bob", "Projet", "", "Acceptable", "Possible")).status, 201);

  auto r = alice.get("/api/risks/export-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.header("content-type"), "application/pdf");
  std::smatch m;
  std::string disposition = r.header("content-disposition");
  // The filename must match exactly. Group 1 is the year, group 2 the month and group 3 the day.
  ASSERT_TRUE(std::regex_match(disposition, m,
                               std::regex(R"re(attachment; filename="Analyse_Risques_(\d{4})-(\d\d)-(\d\d)\.pdf")re")))
      << disposition;
  // The groups are reversed into day.month.year, the form expected after "Exporté le". Taking the
  // date from the header rather than the test's clock keeps the check consistent with whatever
  // date the service stamped.
  std::string date = m[3].str() + "." + m[2].str() + "." + m[1].str();

  auto text = pdfText(r.body);
  auto squeezed = squeezeSpaces(text);
  // Beyond the risks' own text, the phrases cover both numbers, level labels, table headings, the
  // matrix with its legend, and the footer.
  const std::vector<std::string> expected{
      "Analyse de risques", "Gestion des stocks", "Exporté le " + date, "R-1", "R-2", "Panne électrique",
      "Données perdues à l'été", "<i>texte</i>", "Onduleur", "Critique", "Moyen", "Bas",
      "Intolérable", "Sécurité", "Identification du risque", "Avant atténuation", "Après atténuation",
      "Titre du risque", "Matrice d'évaluation des risques", "Probabilité ↓ / Gravité →", "L = Bas", "M = Moyen",
      "H = Élevé", "E = Critique", "Page 1 / 1"};
  // Each phrase is looked up in the squeezed text. On failure the raw extraction is printed so the
  // actual layout can be read.
  for (const auto& e : expected)
    EXPECT_NE(squeezed.find(e), std::string::npos) << e << " missing in:\n" << text;
  // Markup in a title is printed as typed (a line may break inside it).
  EXPECT_NE(withoutSpaces(text).find("<b>&amp;</b>balisé"), std::string::npos) << text;
  // Searching the raw text for the single word still catches Bob's title if the layout split
  // "Secret de Bob" across lines.
  EXPECT_EQ(text.find("Bob"), std::string::npos);
  // Two risks plus the matrix must fit on one page.
  EXPECT_EQ(pdfPageCount(r.body), 1);
  EXPECT_NE(pdfInfo(r.body, "Page size").find("841.89 x 595.276"), std::string::npos) << "A4 landscape";
  EXPECT_EQ(pdfInfo(r.body, "Title"), "Analyse de risques");

  // Bob's export shows his risk and none of Alice's, so the separation holds in both directions.
  auto b = bob.get("/api/risks/export-pdf");
  ASSERT_EQ(b.status, 200);
  auto bobText = squeezeSpaces(pdfText(b.body));
  EXPECT_NE(bobText.find("Secret de Bob"), std::string::npos);
  EXPECT_EQ(bobText.find("Panne"), std::string::npos);
}

// Forty risks with long descriptions and strategies force several pages. Each field carries a
// start marker and an end marker. Seeing both ends of a risk on the same page, and only there,
// shows its row was kept whole.
TEST(RisksExport, ALongRegisterRepeatsItsHeaderAndNeverSplitsARow) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  ASSERT_EQ(c.put("/api/project-settings", validSettings()).status, 200);
  const int count = 40;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    // The padding repeats the phrase until the string reaches at least 390 bytes. Each "é" counts
    // as two bytes in UTF-8. The end marker is appended after the padding, so it is the last thing
    // in the field.
    std::string description = "debut" + n;
    while (description.size() < 390) description += " risque détaillé";
    description += " fin" + n + "desc";
    std::string strategy = "strat" + n;
    while (strategy.size() < 390) strategy += " mesure prévue";
    strategy += " fin" + n + "strat";
    ASSERT_EQ(c.post("/api/risks", risk("Risque " + n, "Qualité", description, "Indésirable", "Probable", strategy))
                  .status,
              201);
  }
  auto r = c.get("/api/risks/export-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  int pages = pdfPageCount(r.body);
  // Three pages is the least that shows the header repeated on a middle page, not only on the
  // first and last.
  ASSERT_GE(pages, 3);
  auto texts = pdfPages(r.body);
  ASSERT_EQ(static_cast<int>(texts.size()), pages);
  // Holds the page index where each risk's start marker was seen, or -1 while it has not been seen
  // yet.
  std::vector<int> pageOf(count, -1);
  for (int p = 0; p < pages; ++p) {
    EXPECT_NE(texts[p].find("Page " + std::to_string(p + 1) + " / " + std::to_string(pages)), std::string::npos);
    // The column title must appear exactly once per page. Zero means the header was not repeated;
    // two means it was drawn twice.
    EXPECT_EQ(occurrences(squeezeSpaces(texts[p]), "Titre du risque"), 1u) << "header on page " << p + 1;
    for (int i = 0; i < count; ++i) {
      std::string n = std::to_string(i);
      // The trailing space keeps "debut1" from matching inside "debut10" to "debut19". The end
      // markers need no such guard, because "fin1desc" is not a substring of "fin11desc".
      bool start = texts[p].find("debut" + n + " ") != std::string::npos;
      bool ends = texts[p].find("fin" + n + "desc") != std::string::npos &&
                  texts[p].find("fin" + n + "strat") != std::string::npos;
      if (start) {
        EXPECT_EQ(pageOf[i], -1) << "risk " << i << " twice";
        pageOf[i] = p;
      }
      // A page holding only one end of a risk means the row was split. A page holding neither is
      // skipped.
      if (start || ends) {
        EXPECT_TRUE(start && ends) << "risk " << i << " split at page " << p + 1;
      }
    }
  }
  // Every risk must have been seen on some page.
  for (int i = 0; i < count; ++i) EXPECT_NE(pageOf[i], -1) << "risk " << i << " missing";
  // The matrix comes last.
  EXPECT_NE(texts.back().find("Matrice d'évaluation des risques"), std::string::npos);
}

// Without saved settings or any risks, the export still succeeds. It shows the empty-register
// notice and the matrix on a single page.
TEST(RisksExport, AnEmptyRegisterStillGivesTheMatrix) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  auto r = c.get("/api/risks/export-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  auto text = squeezeSpaces(pdfText(r.body));
  for (const char* expected : {"Analyse de risques", "Aucun risque identifié", "Matrice d'évaluation des risques",
                               "Page 1 / 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}
