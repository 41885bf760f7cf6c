// GET /api/tasks/export-kanban-pdf on the real service, read back with poppler.

#include "planning_fixture.hpp"
#include "support/pdf_text.hpp"

#include <future>
#include <regex>

using namespace orvane::testing;

namespace {

// Counts non-overlapping matches, because each search restarts just past the previous match; "aa"
// in "aaaa" counts 2, not 3.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The date of the file name, as the heading prints it ("kanban_2026-03-02.pdf" → "02.03.2026").
std::string dottedDateOf(const HttpResponse& r) {
  // regex_match must cover the whole header, so an extra parameter or another file name fails. On
  // a mismatch it returns a marker holding the raw header instead of throwing, so the heading
  // check that uses it fails and prints the value.
  std::smatch m;
  std::string disposition = r.header("content-disposition");
  if (!std::regex_match(disposition, m, std::regex(R"re(attachment; filename="kanban_(\d{4})-(\d\d)-(\d\d)\.pdf")re")))
    return "(bad disposition: " + disposition + ")";
  return m[3].str() + "." + m[2].str() + "." + m[1].str();
}

// Builds on taskBody's one-day body and then overrides section, status, priority and end date.
// `section` may be JSON null for a task without a section. Returns createTask's id, or 0 when
// creation fails.
int64_t taskWith(const ApiClient& c, const std::string& title, json::value section, const std::string& status,
                 const std::string& priority, const std::string& start, const std::string& end, int order = -1) {
  auto body = taskBody(title, 0, start);
  body["sectionId"] = section;
  body["status"] = status;
  body["priority"] = priority;
  body["endDate"] = end;
  // Done tasks are sent at progress 100; every other status keeps taskBody's 0.
  if (status == "done") body["progress"] = 100;
  if (order >= 0) body["order"] = order;
  return createTask(c, body);
}

}  // namespace

TEST(KanbanExport, TheBoardOfTheAccountReadsBackWithItsHeadingsAndCards) {
  ServiceProcess svc{hostedOptions()};
  auto alice = hostedAccount(svc, "alice");
  auto bob = hostedAccount(svc, "bob");
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  int64_t analyse = createSection(alice, "Analyse du besoin");
  int64_t study = taskWith(alice, "Étude préalable", analyse, "todo", "high", "2026-03-02", "2026-03-04");
  // The title carries markup and ampersands, and the expected text below requires them to appear
  // literally.
  taskWith(alice, "<b>R&D</b> & co", analyse, "in_progress", "critical", "2026-03-05", "2026-03-05");
  int64_t blocked = taskWith(alice, "Tâche bloquée", analyse, "blocked", "low", "2026-03-06", "2026-03-09");
  int64_t done = taskWith(alice, "Livraison terminée", analyse, "done", "medium", "2026-03-02", "2026-03-02");
  // A null section puts this card under the "Sans section" label.
  taskWith(alice, "Sans rangement", nullptr, "todo", "medium", "2026-03-10", "2026-03-10");
  // A done predecessor is not waited for.
  for (int64_t awaited : {study, done})
    ASSERT_EQ(alice.post("/api/task-dependencies", json::object{{"taskId", blocked}, {"dependsOnTaskId", awaited}}).status,
              201);
  int64_t bobSection = createSection(bob, "Section de Bob");
  taskWith(bob, "Secret de Bob", bobSection, "todo", "medium", "2026-03-02", "2026-03-02");

  auto r = alice.get("/api/tasks/export-kanban-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.header("content-type"), "application/pdf");
  // The heading date is taken from the response's own file name rather than the test's clock, so
  // both come from the same export.
  std::string date = dottedDateOf(r);
  auto text = pdfText(r.body);
  const std::vector<std::string> expected{"Board Kanban", "Gestion des stocks", "Exporté le " + date, "À faire (2)",
                                          "En cours (1)", "Bloqué (1)", "Terminé (1)", "Étude préalable",
                                          "<b>R&D</b> & co", "Tâche bloquée", "Livraison terminée",
                                          "Analyse du besoin", "Sans section", "Haute", "Critique", "Basse", "Moyenne",
                                          "02.03.2026 – 04.03.2026", "1 dépendance non terminée", "Page 1 / 1"};
  for (const auto& e : expected)
    EXPECT_GT(occurrences(text, e), 0u) << e << " missing in:\n" << text;
  // Counting the shorter phrase catches any other card that would show an unfinished-dependency
  // line, whatever its number.
  EXPECT_EQ(occurrences(text, "non terminée"), 1u) << "only the blocked task waits";
  EXPECT_EQ(text.find("Bob"), std::string::npos);
  EXPECT_EQ(pdfPageCount(r.body), 1);
  // pdfInfo reports the page size in points; 841.89 by 595.276 puts the width above the height.
  EXPECT_NE(pdfInfo(r.body, "Page size").find("841.89 x 595.276"), std::string::npos) << "A4 landscape";

  // Bob sees his own board only.
  auto b = bob.get("/api/tasks/export-kanban-pdf");
  ASSERT_EQ(b.status, 200);
  auto bobText = pdfText(b.body);
  EXPECT_NE(bobText.find("Secret de Bob"), std::string::npos);
  EXPECT_EQ(bobText.find("Étude"), std::string::npos);
  // Only Alice saved project settings, so the project name heading appears on her export alone.
  EXPECT_EQ(bobText.find("Gestion des stocks"), std::string::npos) << "Bob has no project name";

  // A client with an empty cookie has no session and is refused.
  EXPECT_EQ(ApiClient(svc, "").get("/api/tasks/export-kanban-pdf").status, 401);
}

TEST(KanbanExport, CardsOfAColumnFollowTheirOrder) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  int64_t first = createSection(c, "Première");
  int64_t second = createSection(c, "Seconde");
  // Orders interleave across sections: the column follows `order`, not the sections.
  taskWith(c, "Carte ordre 2", first, "todo", "medium", "2026-03-02", "2026-03-02", 2);
  taskWith(c, "Carte ordre 0", second, "todo", "medium", "2026-03-02", "2026-03-02", 0);
  taskWith(c, "Carte ordre 1", first, "todo", "medium", "2026-03-02", "2026-03-02", 1);
  auto text = pdfText(c.get("/api/tasks/export-kanban-pdf").body);
  auto a = text.find("Carte ordre 0"), b = text.find("Carte ordre 1"), d = text.find("Carte ordre 2");
  ASSERT_NE(d, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, d);
}

TEST(KanbanExport, ALargeBoardFlowsOntoNumberedPagesWithEveryCardOnce) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  int64_t section = createSection(c, "Réalisation");
  const char* statuses[] = {"todo", "in_progress", "blocked", "done"};
  for (int i = 0; i < 200; ++i)
    taskWith(c, "Tâche numéro " + std::to_string(i) + " fin", section, statuses[i % 7 == 0 ? 1 : i % 4], "medium",
             "2026-03-02", "2026-03-03");
  auto r = c.get("/api/tasks/export-kanban-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  auto pages = pdfPages(r.body);
  int n = pdfPageCount(r.body);
  ASSERT_GE(n, 2);
  // pdfPages gives one text per page, so its size must equal the page count before pages[p] is
  // indexed.
  ASSERT_EQ(static_cast<int>(pages.size()), n);
  std::string all;
  for (int p = 0; p < n; ++p) {
    // Each footer shows the 1-based page number over the total, for example "Page 2 / 3".
    EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " / " + std::to_string(n)), std::string::npos);
    // Every page carries the four headings.
    for (const char* heading : {"À faire (", "En cours (", "Bloqué (", "Terminé ("})
      EXPECT_NE(pages[p].find(heading), std::string::npos) << heading << " on page " << p + 1;
    all += pages[p];
  }
  EXPECT_EQ(occurrences(all, "Board Kanban"), 1u) << "the title only on the first page";
  // Each title must appear exactly once in the joined pages after squeezeSpaces, so no card is
  // lost or repeated at a page break.
  std::string squeezed = squeezeSpaces(all);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(occurrences(squeezed, "Tâche numéro " + std::to_string(i) + " fin"), 1u) << i;
}

TEST(KanbanExport, AnEmptyBoardIsOnePageOfEmptyColumns) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  auto r = c.get("/api/tasks/export-kanban-pdf");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(pdfPageCount(r.body), 1);
  auto text = pdfText(r.body);
  for (const char* expected : {"Board Kanban", "À faire (0)", "En cours (0)", "Bloqué (0)", "Terminé (0)", "Page 1 / 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // Each of the four empty columns shows the "Aucune tâche" placeholder once.
  EXPECT_EQ(occurrences(text, "Aucune tâche"), 4u);
}

TEST(KanbanExport, ExportsAtOnceAreWholeFilesOrRefusedWithTheBusyMessage) {
  ServiceProcess svc{hostedOptions()};
  auto c = hostedAccount(svc, "alice");
  int64_t section = createSection(c, "Réalisation");
  for (int i = 0; i < 150; ++i)
    taskWith(c, "Une tâche au titre assez long pour occuper deux lignes " + std::to_string(i), section, "todo",
             "high", "2026-03-02", "2026-03-03");
  std::vector<std::future<HttpResponse>> answers;
  for (int i = 0; i < 6; ++i)
    answers.push_back(std::async(std::launch::async, [&] { return c.get("/api/tasks/export-kanban-pdf"); }));
  int whole = 0;
  for (auto& f : answers) {
    auto r = f.get();
    if (r.status == 200) {
      ++whole;
      // rfind at position 0 matches only at the start, so the body must begin with the PDF header.
      EXPECT_EQ(r.body.rfind("%PDF-", 0), 0u);
      // Looking only in the last 16 bytes checks that the end-of-file marker closes the body,
      // which a truncated file would lack.
      EXPECT_NE(r.body.find("%%EOF", r.body.size() - 16), std::string::npos) << "a cut file";
    } else {
      EXPECT_EQ(r.status, 503) << r.body;
      EXPECT_EQ(errorOf(r), "Trop d'exports en cours, réessayez dans un instant.");
    }
  }
  // At least one of the six must succeed; a limit that refused every request would fail here.
  EXPECT_GE(whole, 1);
  // Once they are done, the places are free again.
  EXPECT_EQ(c.get("/api/tasks/export-kanban-pdf").status, 200);
  // Two exports in a row both succeed, so a place taken by the first is released before the
  // second.
  EXPECT_EQ(c.get("/api/tasks/export-kanban-pdf").status, 200);
}
