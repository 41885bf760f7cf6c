/*
 * Builds and checks the project settings record and gives its JSON form. applySettings copies the
 * body's keys over the stored record, or over defaults when none exists, in which case the three
 * names and both dates are required. It then checks rules that span fields, such as the date
 * order, on the merged record. Working hours are rebuilt into a fixed JSON text and stored as a
 * string, which toJson parses back into an object. methodologyPhases serves fixed phase lists for
 * the known methodologies.
 */
#include "domain/project_settings.hpp"

#include "api/json_input.hpp"
#include "domain/dates.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <set>

namespace orvane::domain {

namespace json = boost::json;
using http::badRequest;

namespace {

void setOptText(const api::Fields& f, const char* key, std::optional<std::string>& target) {
  // An absent key keeps the stored value; a present one replaces it with whatever optText gives.
  if (f.has(key)) target = f.optText(key);
}

// Checks a WorkingHours object and returns its normalised JSON text.
std::string normaliseWorkingHours(const json::value& v) {
  // The object is rebuilt key by key, so only start, end, breaks and their known fields survive.
  const char* bad = "Les horaires de travail sont invalides.";
  if (!v.is_object()) throw badRequest(bad);
  const auto& o = v.as_object();
  json::object out;
  // -1 lets the morning start at any time; each later period must start at or after the previous
  // end.
  int previousEnd = -1;
  for (const char* period : {"morning", "afternoon"}) {
    auto* p = o.if_contains(period);
    if (!p || !p->is_object()) throw badRequest(bad);
    auto* start = p->as_object().if_contains("start");
    auto* end = p->as_object().if_contains("end");
    if (!start || !end || !start->is_string() || !end->is_string() || !isClock(start->as_string()) ||
        !isClock(end->as_string()))
      throw badRequest("Les heures de travail doivent être au format HH:mm.");
    int s = clockMinutes(start->as_string()), e = clockMinutes(end->as_string());
    // With morning 08:00–12:00 (480–720), an afternoon starting at 12:00 (720) passes and one
    // starting at 11:00 (660) is refused.
    if (e <= s) throw badRequest("Chaque période de travail doit finir après son début.");
    if (s < previousEnd) throw badRequest("L'après-midi doit commencer après la fin du matin.");
    previousEnd = e;
    out[period] = json::object{{"start", start->as_string()}, {"end", end->as_string()}};
  }
  json::array breaks;
  // Absent or null breaks become an empty list.
  if (auto* b = o.if_contains("breaks"); b && !b->is_null()) {
    if (!b->is_array()) throw badRequest(bad);
    if (b->as_array().size() > 20) throw badRequest("Trop de pauses.");
    for (const auto& item : b->as_array()) {
      if (!item.is_object()) throw badRequest(bad);
      const auto& br = item.as_object();
      auto* start = br.if_contains("start");
      auto* duration = br.if_contains("duration");
      auto* label = br.if_contains("label");
      if (!start || !start->is_string() || !isClock(start->as_string()))
        throw badRequest("L'heure d'une pause doit être au format HH:mm.");
      // Any JSON number from 0 to 1440 passes and is copied as given, integer or not.
      if (!duration || !(duration->is_number()) || duration->to_number<double>() < 0 ||
          duration->to_number<double>() > 1440)
        throw badRequest("La durée d'une pause doit être un nombre de minutes positif ou nul.");
      if (label && !label->is_string() && !label->is_null()) throw badRequest(bad);
      json::object nb{{"start", start->as_string()}, {"duration", *duration}};
      // A missing or null label is stored as "".
      nb["label"] = label && label->is_string() ? json::value(label->as_string()) : json::value("");
      breaks.push_back(std::move(nb));
    }
  }
  out["breaks"] = std::move(breaks);
  // The keys are always written morning, afternoon, breaks, so equivalent inputs give the same
  // text.
  return json::serialize(out);
}

}  // namespace

const std::vector<std::string>& methodologyPhases(const std::string& methodology) {
  static const std::vector<std::string> hermes{"initialisation", "conception", "realisation", "deploiement",
                                               "cloture"};
  static const std::vector<std::string> iperka{"informer", "planifier", "decider", "realiser", "controler",
                                               "evaluer"};
  // Any name other than "iperka" gets the HERMES phases. The lists are static, so the references
  // stay valid.
  return methodology == "iperka" ? iperka : hermes;
}

bool isKnownMethodology(const std::string& m) { return m == "hermes" || m == "iperka"; }

ProjectSettings applySettings(const std::optional<ProjectSettings>& base, const json::object& body) {
  // A fresh record starts from the defaults: Saturday and Sunday excluded, HERMES, "auto" prefill,
  // digest on.
  ProjectSettings s = base.value_or(ProjectSettings{});
  api::Fields f(body);
  bool fresh = !base.has_value();

  auto requiredText = [&](const char* key, std::string& target, const char* message) {
    if (fresh || f.has(key)) target = f.requiredText(key, message);
  };
  requiredText("projectName", s.projectName, "Le nom du projet est requis");
  requiredText("candidateName", s.candidateName, "Le nom du candidat est requis");
  requiredText("companyName", s.companyName, "Le nom de l'entreprise est requis");
  setOptText(f, "expertName", s.expertName);
  setOptText(f, "expert2Name", s.expert2Name);
  setOptText(f, "trainerName", s.trainerName);
  setOptText(f, "cexpName", s.cexpName);
  setOptText(f, "orientation", s.orientation);
  setOptText(f, "workplace", s.workplace);
  setOptText(f, "schedule", s.schedule);
  setOptText(f, "equipment", s.equipment);
  setOptText(f, "prerequisites", s.prerequisites);
  setOptText(f, "projectDescription", s.projectDescription);
  setOptText(f, "technicalPoints", s.technicalPoints);
  if (f.has("totalHours")) {
    s.totalHours = f.optNumber("totalHours");
    // 0 to 10000 inclusive passes; an absent number clears the total.
    if (s.totalHours && (*s.totalHours < 0 || *s.totalHours > 10000))
      throw badRequest("Le nombre total d'heures doit être positif.");
  }

  if (fresh || f.has("startDate")) {
    auto d = f.optText("startDate");
    if (!d) throw badRequest("La date de début est requise");
    if (!isDate(*d)) throw badRequest("La date de début n'est pas une date valide (aaaa-mm-jj).");
    s.startDate = *d;
  }
  if (fresh || f.has("endDate")) {
    auto d = f.optText("endDate");
    if (!d) throw badRequest("La date de fin est requise");
    if (!isDate(*d)) throw badRequest("La date de fin n'est pas une date valide (aaaa-mm-jj).");
    s.endDate = *d;
  }
  // ISO dates compare as strings in date order ("2026-03-02" < "2026-10-01"). The check runs on
  // the merged record, so changing only the end date is still tested against the stored start;
  // equal dates pass.
  if (s.endDate < s.startDate) throw badRequest("La date de fin doit être après la date de début.");

  if (f.has("workingHours")) {
    const auto* wh = f.raw("workingHours");
    // null clears the working hours; anything else must pass normaliseWorkingHours.
    s.workingHoursJson = wh->is_null() ? std::nullopt : std::optional(normaliseWorkingHours(*wh));
  }

  if (f.hasValue("excludedDays")) {
    const auto* v = f.raw("excludedDays");
    if (!v->is_array()) throw badRequest("Les jours exclus doivent être une liste de jours de la semaine.");
    std::set<int> days;
    for (const auto& d : v->as_array()) {
      // Only integers 0–6 pass; 1.0 is a double in JSON and is refused.
      if (!d.is_int64() || d.as_int64() < 0 || d.as_int64() > 6)
        throw badRequest("Les jours exclus doivent être des nombres de 0 (dimanche) à 6 (samedi).");
      // The set sorts and de-duplicates: [6, 0, 6] is stored [0, 6].
      days.insert(static_cast<int>(d.as_int64()));
    }
    // Excluding all seven days is refused.
    if (days.size() == 7) throw badRequest("Au moins un jour de la semaine doit rester travaillé.");
    s.excludedDays.assign(days.begin(), days.end());
  }

  if (f.has("methodology")) {
    auto m = f.optText("methodology");
    if (!m || !isKnownMethodology(*m)) throw badRequest("Méthodologie inconnue : choisissez HERMES ou IPERKA.");
    s.methodology = *m;
  }
  if (f.has("journalStartTimePrefill")) {
    auto p = f.optText("journalStartTimePrefill");
    if (!p || (*p != "auto" && *p != "current" && *p != "none"))
      throw badRequest("Le pré-remplissage de l'heure du journal doit être « auto », « current » ou « none ».");
    s.journalStartTimePrefill = *p;
  }
  if (f.has("sendWeeklyDigest")) {
    auto b = f.optBool("sendWeeklyDigest");
    // When optBool gives none, the digest stays on.
    s.sendWeeklyDigest = b.value_or(true);
  }
  return s;
}

// Whole numbers travel as integers ("90", not "9E1").
static json::value numberOrNull(const std::optional<double>& v) {
  if (!v) return nullptr;
  // 90.0 is sent as 90, while 7.5 stays a double.
  if (*v == static_cast<double>(static_cast<int64_t>(*v))) return static_cast<int64_t>(*v);
  return *v;
}

json::value toJson(const ProjectSettings& s) {
  auto opt = [](const std::optional<std::string>& v) { return v ? json::value(*v) : json::value(nullptr); };
  json::array excluded;
  for (int d : s.excludedDays) excluded.push_back(d);
  return json::object{
      {"projectName", s.projectName},
      {"candidateName", s.candidateName},
      {"companyName", s.companyName},
      {"expertName", opt(s.expertName)},
      {"expert2Name", opt(s.expert2Name)},
      {"trainerName", opt(s.trainerName)},
      {"cexpName", opt(s.cexpName)},
      {"orientation", opt(s.orientation)},
      {"workplace", opt(s.workplace)},
      {"schedule", opt(s.schedule)},
      {"totalHours", numberOrNull(s.totalHours)},
      {"equipment", opt(s.equipment)},
      {"prerequisites", opt(s.prerequisites)},
      {"projectDescription", opt(s.projectDescription)},
      {"technicalPoints", opt(s.technicalPoints)},
      {"startDate", s.startDate},
      {"endDate", s.endDate},
      {"workingHours", s.workingHoursJson ? json::parse(*s.workingHoursJson) : json::value(nullptr)},
      {"excludedDays", std::move(excluded)},
      {"methodology", s.methodology},
      {"journalStartTimePrefill", s.journalStartTimePrefill},
      {"sendWeeklyDigest", s.sendWeeklyDigest},
      {"updatedAt", s.updatedAt},
  };
}

}  // namespace orvane::domain
