// The journal's PDF exports through the real service: what the standard file shows (read back
// by pdftotext, checked by qpdf), the official file time-stamped by a loopback authority and
// verified by openssl over the ranges the test extracts, and every failure of the authority
// answered in JSON without a file.

#include "planning_fixture.hpp"
#include "support/pdf_text.hpp"
#include "support/tsa_responder.hpp"

#include <atomic>
#include <thread>

using namespace orvane::testing;

namespace {

json::object entry(const std::string& date, const std::string& content, int64_t minutes, json::value start) {
  return json::object{{"date", date}, {"content", content}, {"durationMinutes", minutes}, {"startTime", start}};
}

// The wizard's day: 8 h of work between 07:30 and 17:00.
json::object wizardSettings() {
  auto s = validSettings();
  s["workingHours"] = json::object{
      {"morning", {{"start", "07:30"}, {"end", "11:50"}}},
      {"afternoon", {{"start", "12:45"}, {"end", "17:00"}}},
      {"breaks", json::array{json::object{{"start", "10:00"}, {"duration", 20}, {"label", "Pause matin"}},
                             json::object{{"start", "14:30"}, {"duration", 15}, {"label", "Pause après-midi"}}}}};
  return s;
}

void fillJournal(const ApiClient& c) {
  ASSERT_EQ(c.put("/api/project-settings", json::value(wizardSettings())).status, 200);
  auto first = entry("2026-03-02", "Analyse du cahier des charges avec l'équipe « Stock »", 180, "08:00");
  first["phase"] = "initialisation";
  first["difficulties"] = "Accès au serveur de test refusé";
  first["helpReceived"] = "Formateur : relecture <b>&</b> conseils";
  first["visaChecked"] = true;
  first["visaDate"] = "2026-03-06";
  for (const auto& body : {first, entry("2026-03-02", "Rédaction des maquettes de l'écran", 300, "11:20"),
                           entry("2026-03-03", "Mise en place du dépôt <b>&</b> du projet", 540, nullptr)}) {
    auto r = c.post("/api/journal", body);
    ASSERT_EQ(r.status, 201) << r.body;
  }
}

// Waits until the authority has received `n` requests (at most 30 s).
void awaitRequests(const TsaResponder& tsa, int n) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (tsa.requests() < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(tsa.requests(), n);
}

bool isPdf(const HttpResponse& r) { return r.body.rfind("%PDF-", 0) == 0; }

std::string qpdfCheck(const TempDir& dir, const std::string& bytes) {
  auto path = dir.path() / "checked.pdf";
  std::ofstream(path, std::ios::binary) << bytes;
  return runTool("qpdf --check '" + path.string() + "'");
}

ServiceProcess::Options withAuthority(const TsaResponder& tsa, const std::string& timeout = "15") {
  ServiceProcess::Options o;
  o.env["TSA_URL"] = tsa.url();
  o.env["TSA_CA_FILE"] = tsa.caFile().string();
  o.env["TSA_TIMEOUT_SECONDS"] = timeout;
  return o;
}

}  // namespace

TEST(JournalPdf, StandardExportShowsEveryDayAndEntryAsTyped) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  fillJournal(c);
  auto r = c.get("/api/journal/export-pdf");
  ASSERT_EQ(r.status, 200) << r.body.substr(0, 300);
  EXPECT_EQ(r.header("content-type"), "application/pdf");
  EXPECT_NE(r.header("content-disposition").find("attachment; filename=\"TPI_Journal_"), std::string::npos);
  ASSERT_TRUE(isPdf(r));

  // pdftotext sometimes reads short spaced texts ("8 h / 8 h") without their spaces: texts are
  // compared with every space left out.
  auto text = withoutSpaces(pdfText(r.body));
  for (const char* expected : {
           "Journal de travail", "Export standard", "Projet : Gestion des stocks", "Candidat : Léa Martin",
           "Période : 02.03.2026 – 27.03.2026", "Exporté le ",
           // Day by day, oldest first, against the 8 h of a working day.
           "lundi 2 mars 2026", "8 h / 8 h", "mardi 3 mars 2026", "9 h / 8 h (+1 h)",
           // Start–end across the morning break, duration, phase, visa.
           "08:00 – 11:20 · 3 h · Initialisation · Visa du 06.03.2026",
           "Analyse du cahier des charges avec l'équipe « Stock »", "Points de vigilance",
           "Accès au serveur de test refusé", "Aide reçue", "Formateur : relecture <b>&</b> conseils",
           "11:20 – 17:00 · 5 h", "9 h", "Mise en place du dépôt <b>&</b> du projet",
           "Entrées : 3", "Temps total : 17 h", "Jours au-delà du maximum : 1", "Page 1 / 1"}) {
    EXPECT_NE(text.find(withoutSpaces(expected)), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_LT(text.find("lundi2mars2026"), text.find("mardi3mars2026"));
  EXPECT_LT(text.find("08:00–11:20"), text.find("11:20–17:00"));
  EXPECT_EQ(text.find("Problèmes rencontrés"), std::string::npos) << "no box for an empty text";

  TempDir dir;
  EXPECT_NO_THROW(qpdfCheck(dir, r.body));
  auto fonts = [&] {
    auto path = dir.path() / "fonts.pdf";
    std::ofstream(path, std::ios::binary) << r.body;
    return runTool("pdffonts '" + path.string() + "'");
  }();
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;
}

TEST(JournalPdf, LongJournalsRunOverPagesWithTheirNumbers) {
  ServiceProcess svc;
  auto c = desktopClient(svc);
  json::array many;
  for (int i = 0; i < 120; ++i)
    many.push_back(entry("2026-03-" + std::string(i / 8 < 9 ? "0" : "") + std::to_string(i / 8 + 1),
                         "Bloc de travail numéro " + std::to_string(i) + " sur le module de stock", 45, nullptr));
  ASSERT_EQ(c.post("/api/journal/import-json", many).status, 200);
  auto r = c.get("/api/journal/export-pdf");
  ASSERT_EQ(r.status, 200);
  auto pages = pdfPages(r.body);
  ASSERT_GT(pages.size(), 2u);
  std::string all;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string footer = "Page " + std::to_string(i + 1) + " / " + std::to_string(pages.size());
    EXPECT_NE(pages[i].find(footer), std::string::npos) << footer;
    all += pages[i];
  }
  for (int i : {0, 57, 119})
    EXPECT_NE(squeezeSpaces(all).find("Bloc de travail numéro " + std::to_string(i) + " sur"), std::string::npos) << i;
}

TEST(JournalPdf, AnEmptyJournalGivesNoFile) {
  TempDir dir;
  TsaResponder tsa(dir.path());
  ServiceProcess svc(withAuthority(tsa));
  auto c = desktopClient(svc);
  for (const char* path : {"/api/journal/export-pdf", "/api/journal/export-timestamped-pdf"}) {
    auto r = c.get(path);
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(errorOf(r), "Le journal est vide, rien à exporter.") << path;
  }
  EXPECT_EQ(tsa.requests(), 0);
  ApiClient nobody(svc, "");
  EXPECT_EQ(nobody.get("/api/journal/export-pdf").status, 401);
  EXPECT_EQ(nobody.get("/api/journal/export-timestamped-pdf").status, 401);
}

TEST(JournalPdf, OfficialExportCarriesATimeStampThatVerifies) {
  TempDir dir;
  TsaResponder tsa(dir.path());
  ServiceProcess svc(withAuthority(tsa));
  auto c = desktopClient(svc);
  fillJournal(c);
  auto r = c.get("/api/journal/export-timestamped-pdf");
  ASSERT_EQ(r.status, 200) << r.body.substr(0, 300);
  EXPECT_EQ(r.header("content-type"), "application/pdf");
  EXPECT_NE(r.header("content-disposition").find("_horodate.pdf\""), std::string::npos);
  ASSERT_TRUE(isPdf(r));
  EXPECT_EQ(tsa.requests(), 1);
  EXPECT_NO_THROW(qpdfCheck(dir, r.body));
  auto text = squeezeSpaces(pdfText(r.body));
  EXPECT_NE(text.find("Export officiel horodaté"), std::string::npos) << text;
  EXPECT_NE(text.find("Mise en place du dépôt <b>&</b> du projet"), std::string::npos);

  EXPECT_NE(r.body.find("/SubFilter /ETSI.RFC3161"), std::string::npos);
  auto parts = stampedParts(r.body);
  EXPECT_EQ(parts.ranges[0], 0);
  EXPECT_EQ(static_cast<size_t>(parts.ranges[2] + parts.ranges[3]), r.body.size());
  EXPECT_TRUE(tsa.verifies(parts, dir.path()));
  auto changed = parts;
  changed.signedBytes[parts.signedBytes.size() / 3] ^= 0x20;
  EXPECT_FALSE(tsa.verifies(changed, dir.path())) << "one changed byte breaks the stamp";
}

TEST(JournalPdf, EveryFailureOfTheAuthorityIsAJsonErrorAndNoFile) {
  TempDir dir;
  TsaResponder tsa(dir.path());
  const std::string invalid = "La réponse du service d'horodatage est invalide : aucun fichier n'a été produit.";
  const std::string unreachable = "Le service d'horodatage est injoignable. Réessayez plus tard.";
  {
    ServiceProcess svc(withAuthority(tsa, "2"));
    auto c = desktopClient(svc);
    fillJournal(c);
    using Mode = TsaResponder::Mode;
    struct Case {
      const char* name;
      Mode mode;
      const std::string& message;
    } cases[] = {
        {"refusal", Mode::Refuse, invalid},           {"garbage", Mode::Garbage, invalid},
        {"token for other data", Mode::OtherData, invalid}, {"wrong nonce", Mode::WrongNonce, invalid},
        {"no certificate", Mode::NoCertificate, invalid},   {"server error", Mode::ServerError, unreachable},
        {"hang", Mode::Hang, unreachable},
    };
    for (const auto& k : cases) {
      tsa.setMode(k.mode);
      int before = tsa.requests();
      auto r = c.get("/api/journal/export-timestamped-pdf");
      EXPECT_EQ(r.status, 502) << k.name;
      EXPECT_NE(r.header("content-type").find("application/json"), std::string::npos) << k.name;
      EXPECT_FALSE(isPdf(r)) << k.name;
      EXPECT_EQ(errorOf(r), k.message) << k.name;
      EXPECT_EQ(tsa.requests(), before + 1) << k.name;
    }
  }
  {
    ServiceProcess::Options o;
    o.env["TSA_URL"] = "http://127.0.0.1:" + std::to_string(closedPort()) + "/tsa";
    ServiceProcess svc(o);
    auto c = desktopClient(svc);
    fillJournal(c);
    auto r = c.get("/api/journal/export-timestamped-pdf");
    EXPECT_EQ(r.status, 502);
    EXPECT_EQ(errorOf(r), unreachable);
  }
  {
    ServiceProcess svc;  // no authority configured
    auto c = desktopClient(svc);
    fillJournal(c);
    auto r = c.get("/api/journal/export-timestamped-pdf");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(errorOf(r), "L'export officiel est indisponible : aucun service d'horodatage n'est configuré.");
    // The standard export does not need one.
    EXPECT_EQ(c.get("/api/journal/export-pdf").status, 200);
  }
}

TEST(JournalPdf, ASlowAuthorityHoldsAtMostTheTwoExportPlaces) {
  TempDir dir;
  TsaResponder tsa(dir.path());
  tsa.setMode(TsaResponder::Mode::Hang);
  ServiceProcess svc(withAuthority(tsa, "4"));
  auto c = desktopClient(svc);
  fillJournal(c);

  // One official export waiting on the authority: the standard export and the rest of the
  // application still answer.
  std::atomic<int> firstStatus{0};
  std::thread first([&] { firstStatus = c.get("/api/journal/export-timestamped-pdf").status; });
  awaitRequests(tsa, 1);
  auto standard = c.get("/api/journal/export-pdf");
  EXPECT_EQ(standard.status, 200);
  EXPECT_EQ(c.get("/api/journal").status, 200);

  // A second one takes the last place; a third export of any kind is refused at once.
  std::atomic<int> secondStatus{0};
  std::thread second([&] { secondStatus = c.get("/api/journal/export-timestamped-pdf").status; });
  awaitRequests(tsa, 2);
  auto busy = c.get("/api/journal/export-pdf");
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(errorOf(busy), "Trop d'exports en cours, réessayez dans un instant.");
  first.join();
  second.join();
  EXPECT_EQ(firstStatus, 502);
  EXPECT_EQ(secondStatus, 502);
  EXPECT_EQ(c.get("/api/journal/export-pdf").status, 200) << "the places are given back";
}
