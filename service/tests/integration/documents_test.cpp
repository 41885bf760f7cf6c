// The project's documents through the real service: creation from the template, refusals that
// change nothing, status, section content cleaned and stored, numbered versions that keep
// what the sections held, deletion with everything a document owns, and two accounts.

#include "project_fixture.hpp"

#include <set>
#include <thread>

using namespace orvane::testing;

namespace {

// Each test gets a fresh hosted service with two accounts, so cross-account cases need no extra
// setup. Members are initialised in declaration order, so svc must stay declared before the two
// clients built from it.
class DocumentsTest : public ::testing::Test {
 protected:
  ServiceProcess svc{hostedOptions()};
  ApiClient alice = hostedAccount(svc, "alice");
  ApiClient bob = hostedAccount(svc, "bob");

  // Posts a document and returns its JSON body. On any status other than 201 it records a
  // non-fatal failure and returns an empty object, so a later at("id") on the result fails instead
  // of reading a field that is not there.
  json::object create(const ApiClient& c, const std::string& title, const std::string& type = "rapport") {
    auto r = c.post("/api/documents", json::object{{"title", title}, {"type", type}});
    EXPECT_EQ(r.status, 201) << r.body;
    return r.status == 201 ? objectOf(r) : json::object{};
  }

  // The rows a refusal must leave as they were.
  std::string rows() {
    // Dumps the documents, document_sections and document_versions tables, each ordered by id,
    // into one string. Because updated_at is included, a refusal that only refreshed a timestamp
    // still shows up when two dumps are compared.
    return storeSql(svc, "SELECT id, title, type, status, updated_at FROM documents ORDER BY id") + "\n" +
           storeSql(svc, "SELECT id, document_id, title, content, min_chars, max_chars, updated_at "
                         "FROM document_sections ORDER BY id") +
           "\n" + storeSql(svc, "SELECT id, document_id, version_number, created_at FROM document_versions ORDER BY id");
  }
};

// Builds a document route, for example path(7, "/versions") gives "/api/documents/7/versions";
// with no suffix it is the document itself.
std::string path(int64_t document, const std::string& rest = {}) {
  return "/api/documents/" + std::to_string(document) + rest;
}

// Reads the id of the i-th entry in the document's sections array, in the order the service
// returned them; at() fails when i is past the end.
int64_t sectionIdAt(const json::object& document, size_t i) {
  return document.at("sections").as_array().at(i).at("id").as_int64();
}

// For a document with id 7 whose second section has id 42, sectionPath(doc, 1) gives
// "/api/documents/7/sections/42".
std::string sectionPath(const json::object& document, size_t i) {
  return path(document.at("id").as_int64(), "/sections/" + std::to_string(sectionIdAt(document, i)));
}

// Keys come out in the object's iteration order, so comparing them with a vector checks both which
// fields a response has and the order they appear in.
std::vector<std::string> keysOf(const json::object& o) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : o) keys.emplace_back(k);
  return keys;
}

}  // namespace

// Surrounding spaces are trimmed from the title, and the status sent at creation is ignored: a new
// document always starts as draft.
TEST_F(DocumentsTest, AReportStartsWithTheChaptersOfTheTemplate) {
  auto r = alice.post("/api/documents",
                      json::object{{"title", "  Dossier de projet TPI  "}, {"type", "rapport"}, {"status", "validated"}});
  ASSERT_EQ(r.status, 201) << r.body;
  auto doc = objectOf(r);
  EXPECT_EQ(keysOf(doc),
            (std::vector<std::string>{"id", "title", "type", "status", "createdAt", "updatedAt", "sections"}));
  EXPECT_EQ(doc.at("title"), "Dossier de projet TPI");
  EXPECT_EQ(doc.at("type"), "rapport");
  EXPECT_EQ(doc.at("status"), "draft");

  // One expected chapter of the report template, with null limits where the chapter has no length
  // target.
  struct Chapter {
    const char* title;
    json::value min, max;
  } expected[] = {
      {"Résumé du TPI", 1000, 1500},          {"Introduction", 800, 1200},
      {"Objectifs et planification initiale", 1500, 2200},
      {"Analyse", 2000, 3000},                {"Conception", 2500, 3600},
      {"Réalisation", 3500, 5000},            {"Tests", 2000, 3000},
      {"Conclusion et bilan", 1700, 2500},    {"Glossaire", nullptr, nullptr},
      {"Sources et bibliographie", nullptr, nullptr}, {"Annexes", nullptr, nullptr},
  };
  const auto& sections = doc.at("sections").as_array();
  ASSERT_EQ(sections.size(), std::size(expected));
  // Only integer limits are summed; the null limits of Glossaire, Sources and Annexes are skipped.
  int64_t minSum = 0, maxSum = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& s = sections[i].as_object();
    EXPECT_EQ(keysOf(s), (std::vector<std::string>{"id", "title", "content", "minChars", "maxChars", "order"}));
    EXPECT_EQ(s.at("title"), expected[i].title);
    EXPECT_EQ(s.at("minChars"), expected[i].min) << expected[i].title;
    EXPECT_EQ(s.at("maxChars"), expected[i].max) << expected[i].title;
    EXPECT_EQ(s.at("content"), "");
    // Order is zero-based and matches the section's position in the array.
    EXPECT_EQ(s.at("order"), static_cast<int64_t>(i));
    if (s.at("minChars").is_int64()) minSum += s.at("minChars").as_int64();
    if (s.at("maxChars").is_int64()) maxSum += s.at("maxChars").as_int64();
  }
  // The report's target.
  EXPECT_EQ(minSum, 15000);
  // 1500+1200+2200+3000+3600+5000+3000+2500 gives 22000, and the minimums likewise add up to
  // 15000.
  EXPECT_EQ(maxSum, 22000);

  // Read back as created.
  auto read = alice.get(path(doc.at("id").as_int64()));
  ASSERT_EQ(read.status, 200) << read.body;
  // The read must equal the creation answer as a whole, including field order and timestamps.
  EXPECT_EQ(objectOf(read), doc);
}

// Each non-report type gets a single open section called "Contenu" with no limits. The list keeps
// creation order, omits sections, and shows nothing to another account.
TEST_F(DocumentsTest, OtherTypesGetOneOpenSectionAndTheListKeepsCreationOrder) {
  auto first = create(alice, "Présentation orale", "presentation");
  create(alice, "Annexe A", "annexe");
  create(alice, "Cahier des charges", "cdc");
  // For each type, finds its entries in the list and reads the full document, since the list
  // itself carries no sections.
  for (const char* type : {"presentation", "annexe", "cdc"}) {
    auto list = arrayOf(alice.get("/api/documents"));
    for (const auto& d : list) {
      if (d.at("type") != type) continue;
      auto doc = objectOf(alice.get(path(d.at("id").as_int64())));
      const auto& sections = doc.at("sections").as_array();
      ASSERT_EQ(sections.size(), 1u) << type;
      EXPECT_EQ(sections[0].at("title"), "Contenu");
      EXPECT_TRUE(sections[0].at("minChars").is_null());
      EXPECT_TRUE(sections[0].at("maxChars").is_null());
    }
  }
  auto list = arrayOf(alice.get("/api/documents"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].at("title"), "Présentation orale");
  EXPECT_EQ(list[1].at("title"), "Annexe A");
  EXPECT_EQ(list[2].at("title"), "Cahier des charges");
  // List entries are summaries: they have the same fields as a document but no "sections".
  EXPECT_EQ(keysOf(list[0].as_object()),
            (std::vector<std::string>{"id", "title", "type", "status", "createdAt", "updatedAt"}));
  EXPECT_EQ(list[0].at("id"), first.at("id"));
  EXPECT_TRUE(arrayOf(bob.get("/api/documents")).empty());
}

TEST_F(DocumentsTest, RefusedCreationsChangeNothing) {
  create(alice, "Existant", "annexe");
  const std::string before = rows();
  std::string longest;
  // "é" takes two bytes in UTF-8, so this is 200 characters but 400 bytes. Appending "a" makes 201
  // characters, which must be refused, while the 200-character title must pass, as a byte count
  // would refuse it.
  for (int i = 0; i < 200; ++i) longest += "é";
  const std::string required = "Le titre du document est requis.";
  const std::string tooLong = "Le titre du document est trop long (200 caractères au plus).";
  const std::string type = "Type inconnu : choisissez « cdc », « rapport », « presentation » ou « annexe ».";
  struct Case {
    const char* name;
    std::string body;
    std::string message;
  } cases[] = {
      {"no title", R"({"type":"rapport"})", required},
      {"null title", R"({"title":null,"type":"rapport"})", required},
      {"blank title", R"({"title":"  \t ","type":"rapport"})", required},
      {"201 characters", json::serialize(json::object{{"title", longest + "a"}, {"type", "rapport"}}), tooLong},
      {"no type", R"({"title":"Rapport"})", type},
      {"unknown type", R"({"title":"Rapport","type":"livre"})", type},
      {"type in capitals", R"({"title":"Rapport","type":"RAPPORT"})", type},
      {"type as a number", R"({"title":"Rapport","type":3})", "Le champ « type » doit être un texte."},
      {"title as a number", R"({"title":12,"type":"rapport"})", "Le champ « title » doit être un texte."},
      {"not an object", R"(["Rapport","rapport"])", ""},
      {"not JSON", "titre=Rapport", ""},
  };
  // An empty expected message means only the status is checked, for the two bodies that are not a
  // JSON object.
  for (const auto& k : cases) {
    // Bodies are given as ready-made text rather than json objects, which is how the array and the
    // form-like case are expressed.
    auto r = alice.post("/api/documents", k.body.c_str());
    EXPECT_EQ(r.status, 400) << k.name << " " << r.body;
    if (!k.message.empty()) {
      EXPECT_EQ(errorOf(r), k.message) << k.name;
    }
  }
  // No refusal inserted or touched a document, section or version row.
  EXPECT_EQ(rows(), before);
  // 200 characters (400 bytes) is the longest title.
  auto doc = create(alice, longest, "annexe");
  // The accepted title comes back whole, with no truncation.
  EXPECT_EQ(doc.at("title").as_string(), longest);
}

// A document PUT changes only the status: title and type in the same body are ignored, updatedAt
// is refreshed and the full document with its sections is returned.
TEST_F(DocumentsTest, StatusChangesAndRefusals) {
  auto doc = create(alice, "Rapport");
  int64_t id = doc.at("id").as_int64();
  // Setting updated_at to a fixed value straight in the store makes the refresh visible even when
  // the PUT happens within the same millisecond as the creation.
  storeExec(svc, "UPDATE documents SET updated_at = '2026-01-01T00:00:00.000Z'");
  auto r = alice.put(path(id), json::object{{"status", "ready"}, {"title", "Autre"}, {"type", "annexe"}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto updated = objectOf(r);
  EXPECT_EQ(updated.at("status"), "ready");
  EXPECT_EQ(updated.at("title"), "Rapport");  // only the status changes
  EXPECT_EQ(updated.at("type"), "rapport");
  EXPECT_NE(updated.at("updatedAt"), "2026-01-01T00:00:00.000Z");
  // The answer carries the whole document, with the report's 11 sections.
  EXPECT_EQ(updated.at("sections").as_array().size(), 11u);
  for (const char* status : {"draft", "validated", "archived"})
    EXPECT_EQ(objectOf(alice.put(path(id), json::object{{"status", status}})).at("status"), status);

  const std::string before = rows();
  const std::string unknown = "Statut inconnu : choisissez « draft », « ready », « validated » ou « archived ».";
  // Unknown values, a French label, null, and a missing status (title only, or an empty object)
  // all get the unknown-status message. Only the number 2 gets the not-text message, as chosen
  // just below.
  for (const char* body : {R"({"status":"published"})", R"({"status":"Prêt"})", R"({"status":null})",
                           R"({"status":2})", R"({"title":"Autre"})", "{}"}) {
    auto refused = alice.put(path(id), body);
    EXPECT_EQ(refused.status, 400) << body;
    EXPECT_EQ(errorOf(refused), std::string(body) == R"({"status":2})" ? "Le champ « status » doit être un texte." : unknown)
        << body;
  }
  // None of these refusals touched the rows, their updated_at included.
  EXPECT_EQ(rows(), before);
}

// Section content is filtered through a markup cleaner on save; the cleaned result is what the
// answer returns and what the store keeps.
TEST_F(DocumentsTest, SectionContentIsCleanedAndStored) {
  auto doc = create(alice, "Rapport");
  int64_t id = doc.at("id").as_int64();
  // Index 1 is the "Introduction" chapter, whose limits 800 and 1200 are checked further down.
  std::string intro = sectionPath(doc, 1);
  storeExec(svc, "UPDATE documents SET updated_at = '2026-01-01T00:00:00.000Z'");

  // An empty stored value means the sent markup must come back unchanged.
  struct Case {
    const char* name;
    std::string sent;
    std::string stored;
  } cases[] = {
      {"editor markup, accents and &amp; kept byte for byte",
       "<h2>Contexte</h2><p>L’<strong>été</strong> &amp; <em>l’hiver</em>, <u>u</u> <s>s</s> <code>x &lt; y</code>"
       "<br>suite&nbsp;!</p><ul><li><p>un</p></li></ul><ol start=\"2\"><li><p>deux</p></li></ol>"
       "<blockquote><p>cité</p></blockquote><pre><code>a\n  b</code></pre><hr>"
       "<p><a target=\"_blank\" rel=\"noopener noreferrer nofollow\" href=\"https://e.ch/?a=1&amp;b=2\">lien</a></p>",
       ""},
      {"script removed with its text", "<p>a<script>alert(1)</script>b</p>", "<p>ab</p>"},
      {"onerror removed with its image", "<p>a<img src=x onerror=\"alert(1)\">b</p>", "<p>ab</p>"},
      {"javascript: link loses its target", "<p><a href=\"javascript:alert(1)\" onclick=\"x\">l</a></p>",
       "<p><a>l</a></p>"},
      {"style element and attribute removed", "<style>p{display:none}</style><p style=\"color:red\">a</p>",
       "<p>a</p>"},
      {"iframe removed", "<p>a</p><iframe src=\"https://e.ch\"></iframe>", "<p>a</p>"},
      {"comment removed", "<p>a<!-- note -->b</p>", "<p>ab</p>"},
      {"other elements replaced by their text", "<div><span>a</span><b>b</b></div>", "ab"},
  };
  for (const auto& k : cases) {
    // For the first case expected is the sent markup itself; for the script case it is
    // "<p>ab</p>".
    std::string expected = k.stored.empty() ? k.sent : k.stored;
    auto r = alice.put(intro, json::object{{"content", k.sent}});
    ASSERT_EQ(r.status, 200) << k.name << " " << r.body;
    EXPECT_EQ(objectOf(r).at("content").as_string(), expected) << k.name;
    // Read back through the document, at the same index 1, to show that the stored text matches
    // the answer and not just the response.
    auto stored = objectOf(alice.get(path(id))).at("sections").as_array().at(1);
    EXPECT_EQ(stored.at("content").as_string(), expected) << k.name;
    // Cleaning the stored text again changes nothing.
    auto again = alice.put(intro, json::object{{"content", expected}});
    EXPECT_EQ(objectOf(again).at("content").as_string(), expected) << k.name;
  }

  // Only the content changes; the limits guide, they are not enforced.
  std::string longText = "<p>" + std::string(1500, 'x') + "</p>";
  // Title and limits sent with the content are ignored, and 1500 x characters pass although
  // maxChars is 1200.
  auto r = alice.put(intro, json::object{{"content", longText}, {"title", "Autre"}, {"minChars", 1}, {"maxChars", 2}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto section = objectOf(r);
  EXPECT_EQ(keysOf(section), (std::vector<std::string>{"id", "title", "content", "minChars", "maxChars", "order"}));
  EXPECT_EQ(section.at("title"), "Introduction");
  EXPECT_EQ(section.at("minChars"), 800);
  EXPECT_EQ(section.at("maxChars"), 1200);
  EXPECT_EQ(section.at("content").as_string(), longText);
  auto read = objectOf(alice.get(path(id)));
  EXPECT_NE(read.at("updatedAt"), "2026-01-01T00:00:00.000Z");
  // Saving one section leaves the others as they were, here the first chapter's empty content.
  EXPECT_EQ(read.at("sections").as_array().at(0).at("content"), "");  // the other sections are untouched

  const std::string before = rows();
  const std::string notText = "Le champ « content » doit être un texte.";
  // Refusals cover non-text content, a missing content field, content of 2u << 20 = 2,097,152
  // characters plus its tags, and 60000 unclosed div tags, each with its own message.
  struct Refusal {
    std::string body;
    std::string message;
  } refusals[] = {
      {R"({"content":null})", notText},
      {R"({"content":12})", notText},
      {R"({"content":["<p>a</p>"]})", notText},
      {R"({"title":"Autre"})", notText},
      {json::serialize(json::object{{"content", "<p>" + std::string(2u << 20, 'a') + "</p>"}}),
       "Le contenu de la section est trop long."},
      {json::serialize(json::object{{"content", [] {
                                       // This is 300,000 bytes, far smaller than the too-long
                                       // case, and it draws the too-complex message rather than
                                       // the length one.
                                       std::string deep;
                                       for (int i = 0; i < 60000; ++i) deep += "<div>";
                                       return deep;
                                     }()}}),
       "Le contenu de la section est trop complexe pour être enregistré."},
  };
  for (const auto& k : refusals) {
    auto refused = alice.put(intro, k.body.c_str());
    // Only the first 40 characters of a body go into a failure message, since two bodies are
    // megabytes long.
    EXPECT_EQ(refused.status, 400) << k.body.substr(0, 40);
    EXPECT_EQ(errorOf(refused), k.message) << k.body.substr(0, 40);
  }
  // No refusal changed a section, its content, or the document's updated_at.
  EXPECT_EQ(rows(), before);
}

TEST_F(DocumentsTest, VersionsAreNumberedAndKeepWhatTheSectionsHeld) {
  auto doc = create(alice, "Rapport");
  // A second document shows that version numbers start at 1 for each document.
  auto other = create(alice, "Annexe", "annexe");
  int64_t id = doc.at("id").as_int64();
  ASSERT_EQ(alice.put(sectionPath(doc, 0), json::object{{"content", "<p>Premier jet</p>"}}).status, 200);

  // A POST without a body freezes the current content of every section into a new numbered
  // version.
  auto first = alice.post(path(id, "/versions"));
  ASSERT_EQ(first.status, 201) << first.body;
  auto v1 = objectOf(first);
  // Version summaries carry only id, number and creation time; the frozen sections come only from
  // the single-version GET.
  EXPECT_EQ(keysOf(v1), (std::vector<std::string>{"id", "versionNumber", "createdAt"}));
  EXPECT_EQ(v1.at("versionNumber"), 1);

  ASSERT_EQ(alice.put(sectionPath(doc, 0), json::object{{"content", "<p>Deuxième jet</p>"}}).status, 200);
  auto v2 = objectOf(alice.post(path(id, "/versions")));
  EXPECT_EQ(v2.at("versionNumber"), 2);
  // Numbers count per document.
  EXPECT_EQ(objectOf(alice.post(path(other.at("id").as_int64(), "/versions"))).at("versionNumber"), 1);
  // A later save changes no version.
  ASSERT_EQ(alice.put(sectionPath(doc, 0), json::object{{"content", "<p>Troisième jet</p>"}}).status, 200);

  auto list = arrayOf(alice.get(path(id, "/versions")));
  ASSERT_EQ(list.size(), 2u);
  // The list is newest first, and each entry equals what its creation returned.
  EXPECT_EQ(list[0].as_object(), v2);  // newest first
  EXPECT_EQ(list[1].as_object(), v1);

  // Version 1 still holds "Premier jet" although the section has been saved twice since then.
  auto r = alice.get(path(id, "/versions/" + std::to_string(v1.at("id").as_int64())));
  ASSERT_EQ(r.status, 200) << r.body;
  auto frozen = objectOf(r);
  EXPECT_EQ(frozen.at("versionNumber"), 1);
  const auto& sections = frozen.at("sections").as_array();
  ASSERT_EQ(sections.size(), 11u);
  // A frozen section points to its live section through sectionId and keeps a copy of the limits
  // the section had.
  EXPECT_EQ(keysOf(sections[0].as_object()),
            (std::vector<std::string>{"sectionId", "title", "content", "minChars", "maxChars", "order"}));
  EXPECT_EQ(sections[0].at("sectionId"), sectionIdAt(doc, 0));
  EXPECT_EQ(sections[0].at("title"), "Résumé du TPI");
  EXPECT_EQ(sections[0].at("content"), "<p>Premier jet</p>");
  EXPECT_EQ(sections[0].at("minChars"), 1000);
  EXPECT_EQ(sections[0].at("maxChars"), 1500);
  EXPECT_EQ(sections[10].at("title"), "Annexes");
  EXPECT_TRUE(sections[10].at("minChars").is_null());
  // The last of the 11 frozen sections keeps order 10.
  EXPECT_EQ(sections[10].at("order"), 10);
  auto second = objectOf(alice.get(path(id, "/versions/" + std::to_string(v2.at("id").as_int64()))));
  EXPECT_EQ(second.at("sections").as_array()[0].at("content"), "<p>Deuxième jet</p>");
}

TEST_F(DocumentsTest, VersionsAskedAtOnceGetNumbersOfTheirOwn) {
  // Two windows, or a double click: every request answered, no number given twice.
  auto doc = create(alice, "Rapport");
  std::string target = path(doc.at("id").as_int64(), "/versions");
  // Sized to 8 before any thread starts, so each thread writes only its own element and no
  // reallocation moves them.
  std::vector<HttpResponse> answers(8);
  std::vector<std::thread> callers;
  // Each lambda captures the loop's element reference, so each answer lands in its own slot.
  for (auto& answer : answers) callers.emplace_back([&] { answer = alice.post(target); });
  // All threads are joined before any answer is read.
  for (auto& t : callers) t.join();
  std::set<int64_t> numbers;
  for (const auto& a : answers) {
    ASSERT_EQ(a.status, 201) << a.body;
    numbers.insert(objectOf(a).at("versionNumber").as_int64());
  }
  // Numbers 1 to 8 each appear once: no number given twice and none skipped.
  EXPECT_EQ(numbers, (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // 8 versions of an 11-section report freeze 8 × 11 = 88 section rows, and this test creates no
  // other version.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM document_version_sections"), "88");
}

TEST_F(DocumentsTest, DeletingADocumentTakesItsSectionsAndVersions) {
  auto doc = create(alice, "Rapport");
  auto kept = create(alice, "Annexe", "annexe");
  int64_t id = doc.at("id").as_int64();
  ASSERT_EQ(alice.put(sectionPath(doc, 0), json::object{{"content", "<p>Texte</p>"}}).status, 200);
  ASSERT_EQ(alice.post(path(id, "/versions")).status, 201);
  ASSERT_EQ(alice.post(path(id, "/versions")).status, 201);
  ASSERT_EQ(alice.post(path(kept.at("id").as_int64(), "/versions")).status, 201);
  // The id as text, to be spliced into the SQL below.
  std::string doc_ = std::to_string(id);
  // Returns one row with three counts joined by '|': the document's sections, its versions, and
  // the frozen sections of those versions.
  auto owned = [&] {
    return storeSql(svc, "SELECT (SELECT COUNT(*) FROM document_sections WHERE document_id = " + doc_ +
                             "), (SELECT COUNT(*) FROM document_versions WHERE document_id = " + doc_ +
                             "), (SELECT COUNT(*) FROM document_version_sections WHERE version_id IN "
                             "(SELECT id FROM document_versions WHERE document_id = " + doc_ + "))");
  };
  // 11 sections, 2 versions, and 2 × 11 = 22 frozen sections.
  EXPECT_EQ(owned(), "11|2|22");
  // 23 is this document's 22 plus the single frozen section of the annex's version.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM document_version_sections"), "23");

  auto r = alice.del(path(id));
  EXPECT_EQ(r.status, 204) << r.body;
  EXPECT_EQ(owned(), "0|0|0");
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM documents WHERE id = " + doc_), "0");
  // Only the annex's one frozen section remains, so the deletion reached no other document.
  EXPECT_EQ(storeSql(svc, "SELECT COUNT(*) FROM document_version_sections"), "1");  // the annex's
  EXPECT_EQ(alice.get(path(id)).status, 404);
  // Deleting again answers 404 with the same message as any missing document.
  auto again = alice.del(path(id));
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(errorOf(again), "Document introuvable.");
  auto list = arrayOf(alice.get("/api/documents"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].at("id"), kept.at("id"));
}

// Another account's document answers exactly as a missing id such as 999999 does. A section or
// version reached through the wrong document of the same account is reported as not found at that
// level.
TEST_F(DocumentsTest, AnotherAccountsDocumentsAndOtherDocumentsPartsAreNotFound) {
  auto doc = create(alice, "Rapport d'Alice");
  auto annex = create(alice, "Annexe d'Alice", "annexe");
  int64_t id = doc.at("id").as_int64();
  ASSERT_EQ(alice.put(sectionPath(doc, 0), json::object{{"content", "<p>Secret</p>"}}).status, 200);
  int64_t version = idOf(alice.post(path(id, "/versions")));
  int64_t annexVersion = idOf(alice.post(path(annex.at("id").as_int64(), "/versions")));
  // Captured after all setup, so every call below, writes by bob included, must leave the rows
  // unchanged.
  const std::string before = rows();

  std::string section = "/sections/" + std::to_string(sectionIdAt(doc, 0));
  std::string content = R"({"content":"<p>Écrasé</p>"})";
  // A client pointer lets one table mix calls from both accounts; each row gives the method,
  // target, raw body and the expected 404 message.
  struct Call {
    const ApiClient* client;
    const char* method;
    std::string target;
    std::string body;
    const char* message;
  } calls[] = {
      {&bob, "GET", path(id), "", "Document introuvable."},
      {&bob, "PUT", path(id), R"({"status":"archived"})", "Document introuvable."},
      {&bob, "DELETE", path(id), "", "Document introuvable."},
      {&bob, "PUT", path(id, section), content, "Document introuvable."},
      {&bob, "POST", path(id, "/versions"), "", "Document introuvable."},
      {&bob, "GET", path(id, "/versions"), "", "Document introuvable."},
      {&bob, "GET", path(id, "/versions/" + std::to_string(version)), "", "Document introuvable."},
      {&alice, "GET", path(999999), "", "Document introuvable."},
      // A section or a version named through another document of the same account.
      {&alice, "PUT", path(annex.at("id").as_int64(), section), content, "Section introuvable."},
      {&alice, "PUT", path(id, "/sections/" + std::to_string(sectionIdAt(annex, 0))), content,
       "Section introuvable."},
      {&alice, "GET", path(id, "/versions/" + std::to_string(annexVersion)), "", "Version introuvable."},
      {&alice, "GET", path(id, "/versions/999999"), "", "Version introuvable."},
  };
  for (const auto& k : calls) {
    // The generic send takes the method as text, so one loop covers GET, PUT, DELETE and POST.
    auto r = k.client->send(k.method, k.target, k.body);
    EXPECT_EQ(r.status, 404) << k.method << " " << k.target << " " << r.body;
    EXPECT_EQ(errorOf(r), k.message) << k.method << " " << k.target;
  }
  // Bob's PUT, DELETE and POST calls wrote nothing.
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(arrayOf(bob.get("/api/documents")).empty());
}

TEST_F(DocumentsTest, TheProjectFileCarriesDocumentsAndCleansWhatItBrings) {
  // Alice's dossier, written and versioned through the service.
  auto doc = create(alice, "Rapport");
  create(alice, "Annexe", "annexe");
  // Index 3 is the "Analyse" chapter, whose limits 2000 and 3000 must appear in the exported
  // version.
  ASSERT_EQ(alice.put(sectionPath(doc, 3), json::object{{"content", "<p>L’analyse &amp; ses <em>suites</em></p>"}})
                .status,
            200);
  ASSERT_EQ(alice.post(path(doc.at("id").as_int64(), "/versions")).status, 201);
  ASSERT_EQ(alice.put("/api/project-settings", validSettings()).status, 200);
  std::string first = alice.get("/api/project-export").body;
  auto file = json::parse(first);
  // The first document's first version, fourth frozen section, in the exported file.
  const auto& frozen = file.at("documents").at(0).at("versions").at(0).at("sections").at(3).as_object();
  EXPECT_EQ(frozen.at("minChars"), 2000);
  EXPECT_EQ(frozen.at("maxChars"), 3000);

  // Restored into Bob's account, exported again: the same text.
  ASSERT_EQ(bob.post("/api/project-import", first).status, 200);
  // withoutExportedAt removes the export time, the only field expected to differ between the two
  // exports.
  EXPECT_EQ(withoutExportedAt(bob.get("/api/project-export").body), withoutExportedAt(first));

  // A hand-made file's markup is cleaned like a section saved from the editor, in sections
  // and in versions alike.
  auto& documents = file.as_object()["documents"].as_array();
  auto& section = documents[0].as_object()["sections"].as_array()[0].as_object();
  section["content"] = "<p onclick=\"x\">Été<script>alert(1)</script><img src=x onerror=alert(1)></p>";
  auto& copy = documents[0].as_object()["versions"].as_array()[0].as_object()["sections"].as_array()[0].as_object();
  copy["content"] = "<p><a href=\"javascript:alert(1)\">lien</a><iframe src=\"https://e.ch\"></iframe></p>";
  copy.erase("minChars");  // files written before versions kept the limits
  copy.erase("maxChars");
  ASSERT_EQ(bob.post("/api/project-import", file).status, 200);
  auto restored = arrayOf(bob.get("/api/documents"));
  int64_t bobDoc = restored.at(0).at("id").as_int64();
  // The onclick attribute, the script with its text and the image are gone, leaving only "Été".
  EXPECT_EQ(objectOf(bob.get(path(bobDoc))).at("sections").as_array()[0].at("content"), "<p>Été</p>");
  auto versions = arrayOf(bob.get(path(bobDoc, "/versions")));
  auto bobVersion = objectOf(bob.get(path(bobDoc, "/versions/" + std::to_string(versions.at(0).at("id").as_int64()))));
  const auto& bobCopy = bobVersion.at("sections").as_array()[0].as_object();
  EXPECT_EQ(bobCopy.at("content"), "<p><a>lien</a></p>");
  // A frozen section with no limits in the file comes back with null limits.
  EXPECT_TRUE(bobCopy.at("minChars").is_null());
  // Once cleaned, the round trip is exact again.
  std::string cleaned = bob.get("/api/project-export").body;
  // Importing the cleaned export into Alice's account and exporting again gives the same text.
  ASSERT_EQ(alice.post("/api/project-import", cleaned).status, 200);
  EXPECT_EQ(withoutExportedAt(alice.get("/api/project-export").body), withoutExportedAt(cleaned));

  // Markup too convoluted to clean refuses the file, naming the place.
  section["content"] = [] {
    // The same 60000 unclosed div tags as in the section test. On import the error adds the place,
    // as documents[0].sections[0], in front of the section's own message.
    std::string deep;
    for (int i = 0; i < 60000; ++i) deep += "<div>";
    return deep;
  }();
  // The file still carries the earlier edits; only the first section's content is new.
  auto refused = bob.post("/api/project-import", file);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(errorOf(refused), "Fichier invalide : documents[0].sections[0] — Le contenu de la section est trop "
                              "complexe pour être enregistré.");
}
