/*
 * Turns JSON request bodies into documentation records. Each apply… function wraps the body in
 * api::Fields and writes only the keys sent (plus the required ones when creating) onto the record
 * in place. It throws a 400 error with a French message at the first fault, leaving any fields
 * written before it changed. Journal entries are merged whole and then checked by
 * checkJournalEntry, while the other records are checked key by key as they are read. Section
 * content is bounded and cleaned through sectionContent, and linked task ids pass between a JSON
 * array text and a vector through parseLinkedTaskIds and linkedTaskIdsText.
 */
#include "domain/documentation_records.hpp"

#include "api/json_input.hpp"
#include "domain/checklist.hpp"
#include "domain/dates.hpp"
#include "domain/rich_text.hpp"
#include "domain/section_rules.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>

#include <cmath>

namespace orvane::domain {

namespace json = boost::json;
using http::badRequest;

namespace {

// Compared with size(), the byte count of titles and labels.
constexpr size_t kMaxTitle = 500;
constexpr size_t kMaxText = 20000;
// A section of the dossier holds pages of rich text (pictures are not kept): far more than the
// whole report's 22,000 characters, and still a bounded task for the HTML parser.
constexpr size_t kMaxContent = 2u << 20;
constexpr size_t kMaxDocumentTitle = 200;

// Length in characters, not bytes, so that "Été" counts three.
size_t utf8Length(std::string_view s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one per
  // character: "Été" is five bytes, three of them leading.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The limit is on bytes, not characters, and an absent text passes unchecked.
std::optional<std::string> readOptText(const api::Fields& f, const char* key, size_t max, const char* tooLong) {
  auto t = f.optText(key);
  if (t && t->size() > max) throw badRequest(tooLong);
  return t;
}

// Only a key present in the body touches the field, so an update leaves unsent texts as stored.
void setOptText(const api::Fields& f, const char* key, std::optional<std::string>& target, size_t max = kMaxText) {
  if (f.has(key)) target = readOptText(f, key, max, "Un des textes est trop long.");
}

std::optional<std::string> readOptDate(const api::Fields& f, const char* key) {
  auto d = f.optText(key);
  if (d && !isDate(*d)) throw badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
  return d;
}

// A missing value and one outside the accepted list fail alike, with the same message.
std::string readChoice(const api::Fields& f, const char* key, bool (*valid)(std::string_view), const char* message) {
  auto v = f.optText(key);
  if (!v || !valid(*v)) throw badRequest(message);
  return *v;
}

int64_t readOrder(const api::Fields& f) {
  auto o = f.optInt("order");
  // Accepts 0 to 1,000,000 inclusive.
  if (!o || *o < 0 || *o > 1000000) throw badRequest("L'ordre doit être un nombre entier positif ou nul.");
  return *o;
}

bool digitsAt(std::string_view s, size_t pos, size_t n) {
  // Checks the length first, so a text that is too short gives false instead of being read past
  // its end.
  if (s.size() < pos + n) return false;
  for (size_t i = pos; i < pos + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

// Walks the text left to right: "2026-03-02T08:15:00.000Z" passes the date, "T" and 08:15, then
// ":00", ".000" and a "Z" at the very end.
bool isIsoMoment(std::string_view t) {
  if (t.size() < 16 || t.size() > 40 || !isDate(t.substr(0, 10)) || t[10] != 'T') return false;
  if (!isClock(t.substr(11, 5))) return false;
  size_t i = 16;
  if (i < t.size() && t[i] == ':') {
    // Seconds must start with 0 to 5, so ":60" is refused. Seconds come only after minutes, and a
    // fraction only after seconds.
    if (!digitsAt(t, i + 1, 2) || t[i + 1] > '5') return false;
    i += 3;
    if (i < t.size() && t[i] == '.') {
      size_t start = ++i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
      // A dot needs at least one digit after it; beyond that, only the 40-character bound limits
      // the fraction.
      if (i == start) return false;
    }
  }
  if (i == t.size()) return true;
  if (t[i] == 'Z') return i + 1 == t.size();
  // An offset must be a sign plus a valid "HH:mm" ending the text: "+01:00" passes and "+0100"
  // fails.
  if (t[i] == '+' || t[i] == '-') return i + 6 == t.size() && isClock(t.substr(i + 1, 5));
  return false;
}

void applyJournalFields(JournalEntry& e, const json::object& body, bool creating) {
  api::Fields f(body);
  // Keys are merged first and the whole entry is checked after, so that an update leaves no
  // entry the form could not have saved.
  if (creating || f.has("date")) e.date = f.optText("date").value_or("");
  // When creating, an absent summary becomes empty and an absent duration 0, so checkJournalEntry
  // refuses them with its own messages.
  if (creating || f.has("content")) e.content = f.optText("content").value_or("");
  if (creating || f.has("durationMinutes")) e.durationMinutes = f.optInt("durationMinutes").value_or(0);
  if (f.has("startTime")) e.startTime = f.optText("startTime");
  if (f.has("phase")) e.phase = f.optText("phase");
  if (f.has("difficulties")) e.difficulties = f.optText("difficulties");
  if (f.has("problems")) e.problems = f.optText("problems");
  if (f.has("solutions")) e.solutions = f.optText("solutions");
  if (f.has("nextSteps")) e.nextSteps = f.optText("nextSteps");
  if (f.has("helpReceived")) e.helpReceived = f.optText("helpReceived");
  // When optBool gives none, the flag is stored as false.
  if (f.has("visaChecked")) e.visaChecked = f.optBool("visaChecked").value_or(false);
  if (f.has("visaDate")) e.visaDate = f.optText("visaDate");
  checkJournalEntry(e);
}

void checkJournalEntry(const JournalEntry& e) {
  // Tests run in this order, so the first fault decides the message: an empty date is reported as
  // missing before any format check.
  if (e.date.empty()) throw badRequest("La date est requise.");
  if (!isDate(e.date)) throw badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
  // Counted on the trimmed text: spaces around a short summary do not make it longer.
  size_t length = utf8Length(api::trim(e.content));
  // Example: "  bonjour  " trims to 7 characters, under the minimum of 12.
  if (length < kJournalMinContent) throw badRequest("Ajoutez un résumé un peu plus détaillé.");
  if (length > kJournalMaxText) throw badRequest("Le résumé est trop long (20 000 caractères au plus).");
  if (e.durationMinutes < kJournalMinMinutes) throw badRequest("La durée minimum est de 5 minutes.");
  // A forgotten timer must not become an entry of several days.
  if (e.durationMinutes > kJournalMaxMinutes) throw badRequest("La durée d'une entrée ne peut pas dépasser 24 heures.");
  // "8:15" is refused because isClock wants exactly five characters.
  if (e.startTime && !isClock(*e.startTime)) throw badRequest("Format HH:MM requis.");
  if (e.phase && !isPhaseKey(*e.phase)) throw badRequest("Phase inconnue.");
  // These texts are measured untrimmed, and only when present.
  for (const auto* text : {&e.difficulties, &e.problems, &e.solutions, &e.nextSteps, &e.helpReceived})
    if (*text && utf8Length(**text) > kJournalMaxText)
      throw badRequest("Un des textes est trop long (20 000 caractères au plus).");
  if (e.visaDate && !isDate(*e.visaDate)) throw badRequest("La date du visa n'est pas une date valide (aaaa-mm-jj).");
}

std::string journalWorkKey(const JournalEntry& e) {
  // Fields are parted by a control character that trimmed summaries may hold but dates, times
  // and numbers never do, so two different entries cannot give one key.
  std::string key = e.date;
  key += '\x1f';
  // An absent start time is written "-", which no valid clock text equals, so an entry without a
  // start time never shares a key with one that has one.
  key += e.startTime.value_or("-");
  key += '\x1f';
  key += std::to_string(e.durationMinutes);
  key += '\x1f';
  key += e.content;
  return key;
}

// Matches exact lower-case text only.
bool isCriterionCategory(std::string_view c) { return c == "dco" || c == "documentation" || c == "presentation"; }

void applyCriterionFields(EvaluationCriterion& c, const json::object& body, bool creating) {
  api::Fields f(body);
  // code and category take whatever optText gives, none included, and are checked only when it
  // gives text.
  if (f.has("code")) {
    c.code = f.optText("code");
    if (c.code && c.code->size() > 50) throw badRequest("Le code du critère est trop long (50 caractères au plus).");
  }
  if (f.has("category")) {
    c.category = f.optText("category");
    if (c.category && !isCriterionCategory(*c.category))
      throw badRequest("La catégorie doit être « dco », « documentation » ou « presentation ».");
  }
  if (creating || f.has("title")) {
    auto title = f.optText("title");
    // The minimum counts characters, while the maximum counts bytes.
    if (!title || utf8Length(*title) < 2) throw badRequest("Le titre doit faire au moins 2 caractères.");
    if (title->size() > kMaxTitle) throw badRequest("Le titre est trop long (500 caractères au plus).");
    c.title = *title;
  }
  setOptText(f, "description", c.description);
  setOptText(f, "indicator", c.indicator);
  // On create, an absent or null value keeps the default 3, while on update a sent null is
  // refused. 2.5 fails as not whole, 3.0 is stored as 3, and 11 fails the range check first.
  if (creating || f.has("maxPoints")) {
    const json::value* v = f.raw("maxPoints");
    if (v && !v->is_null()) {
      if (!v->is_number()) throw badRequest("Minimum 1 point.");
      double points = v->to_number<double>();
      if (points < 1) throw badRequest("Minimum 1 point.");
      if (points > 10) throw badRequest("Maximum 10 points.");
      if (std::floor(points) != points) throw badRequest("Le nombre de points doit être un nombre entier.");
      c.maxPoints = static_cast<int64_t>(points);
    } else if (!creating) {
      throw badRequest("Minimum 1 point.");
    }
  }
  if (f.has("linkedTaskIds")) {
    const json::value* v = f.raw("linkedTaskIds");
    const char* message = "Les tâches liées doivent être le texte d'une liste d'identifiants.";
    // null clears the links. A string is parsed, so "[3, 0]" keeps only 3. Text that is not an
    // array leaves the links none and throws.
    if (v->is_null()) c.linkedTaskIds.reset();
    else if (!v->is_string()) throw badRequest(message);
    // Written links must make sense; only reading is lenient with what was stored.
    else if (!(c.linkedTaskIds = parseLinkedTaskIds(v->as_string()))) throw badRequest(message);
    // An empty list is stored as none, the same as null.
    if (c.linkedTaskIds && c.linkedTaskIds->empty()) c.linkedTaskIds.reset();
  }
  if (f.has("order")) c.order = readOrder(f);
}

// Keeps positive integers and whole positive doubles below 9e15, so 1e3 gives 1000, while 4.5, 0,
// negatives and non-numbers are dropped.
std::optional<std::vector<int64_t>> parseLinkedTaskIds(std::string_view text) {
  boost::system::error_code ec;
  json::value v = json::parse(text, ec);
  // Malformed JSON and any value that is not an array give none.
  if (ec || !v.is_array()) return std::nullopt;
  std::vector<int64_t> ids;
  for (const auto& item : v.as_array()) {
    if (item.is_int64() && item.as_int64() > 0) ids.push_back(item.as_int64());
    else if (item.is_uint64() && item.as_uint64() <= static_cast<uint64_t>(INT64_MAX))
      ids.push_back(static_cast<int64_t>(item.as_uint64()));
    else if (item.is_double() && item.as_double() > 0 && std::floor(item.as_double()) == item.as_double() &&
             item.as_double() < 9e15)
      ids.push_back(static_cast<int64_t>(item.as_double()));
  }
  return ids;
}

std::string linkedTaskIdsText(const std::vector<int64_t>& ids) {
  // Writes the form parseLinkedTaskIds reads back: {3, 7} gives "[3,7]", and an empty list gives
  // "[]".
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(ids[i]);
  }
  return out + "]";
}

// status and isDone are each stored as sent; this function does not tie them together as
// applyChecklistChange does.
void applyChecklistFields(ChecklistItem& item, const json::object& body, bool creating) {
  api::Fields f(body);
  if (creating || f.has("label")) {
    item.label = f.requiredText("label", "Le libellé du livrable est requis.");
    if (item.label.size() > kMaxTitle) throw badRequest("Le libellé est trop long (500 caractères au plus).");
  }
  setOptText(f, "description", item.description);
  if (f.has("key")) item.key = readOptText(f, "key", 100, "La clé du livrable est trop longue.");
  if (creating || f.has("status"))
    item.status = readChoice(f, "status", isChecklistStatus,
                             "Statut inconnu : choisissez « todo », « in_progress », « ready » ou « validated ».");
  if (f.has("isDone")) item.isDone = f.optBool("isDone").value_or(false);
  // A date is checked only when text is given; otherwise the field becomes none.
  if (f.has("plannedDate")) item.plannedDate = readOptDate(f, "plannedDate");
  if (f.has("actualDate")) item.actualDate = readOptDate(f, "actualDate");
  if (f.has("order")) item.order = readOrder(f);
}

void applyDocumentSectionFields(DocumentSection& s, const json::object& body, bool creating) {
  api::Fields f(body);
  if (creating || f.has("title")) {
    s.title = f.requiredText("title", "Le titre de la section est requis.");
    if (s.title.size() > kMaxTitle) throw badRequest("Le titre est trop long (500 caractères au plus).");
  }
  if (f.has("content")) {
    const json::value* v = f.raw("content");
    if (!v->is_null() && !v->is_string()) throw badRequest("Le champ « content » doit être un texte.");
    // null stores empty content; text is bounded and cleaned by sectionContent first.
    s.content = v->is_string() ? sectionContent(v->as_string()) : std::string();
  }
  // Each of minChars and maxChars is read only if sent, and must lie between 0 and 10,000,000.
  for (auto [key, target] : {std::pair{"minChars", &s.minChars}, std::pair{"maxChars", &s.maxChars}}) {
    if (!f.has(key)) continue;
    *target = f.optInt(key);
    if (*target && (**target < 0 || **target > 10000000))
      throw badRequest("La longueur attendue doit être un nombre de caractères positif.");
  }
  // Checked after both are merged, so an update sending maxChars 800 against a stored minChars of
  // 1000 is refused.
  if (s.minChars && s.maxChars && *s.maxChars < *s.minChars)
    throw badRequest("La longueur maximale doit être au moins la longueur minimale.");
  if (f.has("order")) s.order = readOrder(f);
}

std::string sectionContent(std::string_view html) {
  if (html.size() > kMaxContent) throw badRequest("Le contenu de la section est trop long.");
  // Not trimmed: blank lines and spaces are part of the text.
  std::string cleaned = sanitizeRichText(html);
  // Escaping can lengthen a text; what is stored must be importable again.
  if (cleaned.size() > kMaxContent) throw badRequest("Le contenu de la section est trop long.");
  return cleaned;
}

static bool isDocumentType(std::string_view t) {
  return t == "cdc" || t == "rapport" || t == "presentation" || t == "annexe";
}
static bool isDocumentStatus(std::string_view s) {
  return s == "draft" || s == "ready" || s == "validated" || s == "archived";
}

void applyDocumentFields(Document& d, const json::object& body, bool creating) {
  api::Fields f(body);
  if (creating || f.has("title")) {
    // The document title is measured in characters with utf8Length, while section titles are
    // measured in bytes.
    d.title = f.requiredText("title", "Le titre du document est requis.");
    if (utf8Length(d.title) > kMaxDocumentTitle)
      throw badRequest("Le titre du document est trop long (200 caractères au plus).");
  }
  if (creating || f.has("type"))
    d.type = readChoice(f, "type", isDocumentType,
                        "Type inconnu : choisissez « cdc », « rapport », « presentation » ou « annexe ».");
  // Without a status key the status stays as it is, which is "draft" for a new document.
  if (f.has("status")) applyDocumentStatus(d, body);
}

void applyDocumentStatus(Document& d, const json::object& body) {
  // Here status is required: an absent key is refused like an unknown value.
  d.status = readChoice(api::Fields(body), "status", isDocumentStatus,
                        "Statut inconnu : choisissez « draft », « ready », « validated » ou « archived ».");
}

}  // namespace orvane::domain
