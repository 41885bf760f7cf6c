/*
 * Turns a JSON request body into changes on a Task, refusing bad input with badRequest and a
 * French sentence. applyTaskFields reads each key sent through api::Fields and reports which
 * linked fields changed. normaliseTask then enforces rules between fields, which only hold once
 * all of them are set. viewOf and planningOrderKey derive read-only forms of a task for listing
 * and sorting.
 */
#include "domain/task_rules.hpp"

#include "api/json_input.hpp"
#include "domain/dates.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>

#include <cstdlib>

namespace orvane::domain {

using http::badRequest;

namespace {

// The title, assignee and text limits compare size(), that is, bytes of the UTF-8 text rather than
// characters.
constexpr size_t kMaxTitle = 500;
constexpr size_t kMaxText = 20000;
// A year of round-the-clock work: anything larger is a typing or unit mistake.
constexpr int64_t kMaxEstimate = 366LL * 24 * 60;

// Whatever optText yields none for is refused with the missing message. A text that is present but
// not a date gets the invalid one.
std::string readDate(const api::Fields& f, const char* key, const char* missing, const char* invalid) {
  auto d = f.optText(key);
  if (!d) throw badRequest(missing);
  if (!isDate(*d)) throw badRequest(invalid);
  return *d;
}

// A milestone reference arrives as text (the form the record uses) or as a number.
std::optional<int64_t> readMilestoneId(const boost::json::value* v) {
  const char* bad = "Le jalon lié est invalide.";
  // Absent or null clears the link, and a positive integer is taken as it is. Zero, negatives,
  // doubles and other JSON types fall through to the refusal.
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64() && v->as_int64() > 0) return v->as_int64();
  if (v->is_string()) {
    std::string t = api::trim(v->as_string());
    if (t.empty()) return std::nullopt;
    // At most 15 digits keeps strtoll well below the int64 limit. "0" passes this test but fails
    // id > 0 and is refused.
    if (t.size() > 15 || t.find_first_not_of("0123456789") != std::string::npos) throw badRequest(bad);
    int64_t id = std::strtoll(t.c_str(), nullptr, 10);
    if (id > 0) return id;
  }
  throw badRequest(bad);
}

}  // namespace

// The optional texts become views into t's own strings, so the TaskView must not outlive t or
// outlast changes to those fields.
TaskView viewOf(const Task& t) {
  auto opt = [](const std::optional<std::string>& v) {
    return v ? std::optional<std::string_view>(*v) : std::nullopt;
  };
  TaskView v;
  v.id = t.id;
  v.sectionId = t.sectionId;
  v.title = t.title;
  v.description = opt(t.description);
  v.status = t.status;
  v.priority = t.priority;
  v.startDate = t.startDate;
  v.endDate = t.endDate;
  v.startTime = opt(t.startTime);
  v.estimatedMinutes = t.estimatedMinutes;
  v.progress = t.progress;
  v.assignee = opt(t.assignee);
  v.isMilestone = t.isMilestone;
  v.isRecurring = t.isRecurring;
  v.recurrenceRule = opt(t.recurrenceRule);
  v.order = t.order;
  v.milestoneId = t.milestoneId;
  v.createdAt = t.createdAt;
  v.updatedAt = t.updatedAt;
  v.sectionName = opt(t.sectionName);
  v.phase = opt(t.phase);
  return v;
}

PlanningOrderKey planningOrderKey(const TaskView& t, std::optional<int64_t> sectionOrder) {
  PlanningOrderKey k;
  k.unclassified = !t.sectionId;
  // A task without a section is marked unclassified, with section order and id 0. A sectioned task
  // whose section order is not given also gets order 0.
  k.sectionOrder = t.sectionId ? sectionOrder.value_or(0) : 0;
  k.sectionId = t.sectionId.value_or(0);
  k.order = t.order;
  // Stored dates are "yyyy-MM-dd": their digits as one number sort like the text.
  for (char c : t.startDate)
    if (c >= '0' && c <= '9') k.startDay = k.startDay * 10 + (c - '0');
  // startDay now reads the date as one number: year y, month m and day d give y·10000 + m·100 + d.
  k.id = t.id;
  return k;
}

bool isTaskStatus(std::string_view s) {
  return s == "todo" || s == "in_progress" || s == "blocked" || s == "done";
}

bool isTaskPriority(std::string_view p) { return p == "low" || p == "medium" || p == "high" || p == "critical"; }

TaskChanges applyTaskFields(Task& t, const boost::json::object& body, bool creating) {
  api::Fields f(body);
  TaskChanges changes;

  // The title is required on creation; on update it is checked only when the key is sent.
  if (creating || f.has("title")) {
    t.title = f.requiredText("title", "Le titre de la tâche est requis.");
    if (t.title.size() > kMaxTitle) throw badRequest("Le titre est trop long (500 caractères au plus).");
  }
  if (f.has("description")) {
    t.description = f.optText("description");
    if (t.description && t.description->size() > kMaxText) throw badRequest("La description est trop longue.");
  }
  // changes.sectionId is set whenever the key is sent, even as null, which leaves the task without
  // a section. Only ids of 0 or less are refused here.
  if (f.has("sectionId")) {
    changes.sectionId = true;
    t.sectionId = f.optInt("sectionId");
    if (t.sectionId && *t.sectionId <= 0) throw badRequest("La section choisie n'existe pas.");
  }
  if (f.has("status")) {
    auto s = f.optText("status");
    if (s && !isTaskStatus(*s))
      throw badRequest("Statut inconnu : choisissez « todo », « in_progress », « blocked » ou « done ».");
    // A null status leaves the current one, and the same holds for priority below.
    if (s) t.status = *s;
  }
  if (f.has("priority")) {
    auto p = f.optText("priority");
    if (p && !isTaskPriority(*p))
      throw badRequest("Priorité inconnue : choisissez « low », « medium », « high » ou « critical ».");
    if (p) t.priority = *p;
  }
  // startDate is read before endDate, so a creation without an end copies the final start.
  if (creating || f.has("startDate"))
    t.startDate = readDate(f, "startDate", "La date de début est requise.",
                           "La date de début n'est pas une date valide (aaaa-mm-jj).");
  if (f.has("endDate")) {
    t.endDate = readDate(f, "endDate", "La date de fin est requise.",
                         "La date de fin n'est pas une date valide (aaaa-mm-jj).");
  } else if (creating) {
    t.endDate = t.startDate;  // a task drawn without an end lies on its start day
  }
  if (f.has("startTime")) {
    t.startTime = f.optText("startTime");
    if (t.startTime && !isClock(*t.startTime)) throw badRequest("L'heure de début doit être au format HH:mm.");
  }
  if (f.has("estimatedMinutes")) {
    auto m = f.optInt("estimatedMinutes");
    if (m && (*m < 0 || *m > kMaxEstimate))
      throw badRequest("La durée estimée doit être un nombre de minutes positif ou nul.");
    // A null value resets the estimate to 0.
    t.estimatedMinutes = m.value_or(0);
  }
  if (f.has("progress")) {
    auto p = f.optInt("progress");
    if (p && (*p < 0 || *p > 100)) throw badRequest("L'avancement doit être un nombre entier entre 0 et 100.");
    t.progress = p.value_or(0);
    // The flag is set only when a number was sent; a null resets progress to 0 without flagging
    // it.
    changes.progress = p.has_value();
  }
  if (f.has("assignee")) {
    t.assignee = f.optText("assignee");
    if (t.assignee && t.assignee->size() > kMaxTitle) throw badRequest("Le nom du responsable est trop long.");
  }
  // A null value reads as false here and in the next line.
  if (f.has("isMilestone")) t.isMilestone = f.optBool("isMilestone").value_or(false);
  if (f.has("isRecurring")) t.isRecurring = f.optBool("isRecurring").value_or(false);
  if (f.has("recurrenceRule")) {
    auto r = f.optText("recurrenceRule");
    if (r && *r != "daily") throw badRequest("Seule la récurrence quotidienne (« daily ») est possible.");
    // The rule is stored as read; normaliseTask later replaces it according to isRecurring.
    t.recurrenceRule = r;
  }
  if (f.has("order")) {
    auto o = f.optInt("order");
    if (o && (*o < 0 || *o > 1000000)) throw badRequest("L'ordre doit être un nombre entier positif ou nul.");
    // A null value leaves both order and changes.order untouched.
    if (o) {
      t.order = *o;
      changes.order = true;
    }
  }
  if (f.has("milestoneId")) {
    // The flag is set whenever the key is sent, including a null that clears the link.
    changes.milestoneId = true;
    t.milestoneId = readMilestoneId(f.raw("milestoneId"));
  }
  return changes;
}

void normaliseTask(Task& t, Completion completion) {
  if (t.isMilestone && t.isRecurring)
    throw badRequest("Une tâche ne peut pas être à la fois un jalon et quotidienne.");
  // The milestone collapse runs before the date check, so a milestone sent with an end before its
  // start passes with end equal to start.
  if (t.isMilestone) {
    t.endDate = t.startDate;
    t.estimatedMinutes = 0;
  }
  if (t.endDate < t.startDate) throw badRequest("La date de fin doit être après la date de début.");
  // Under ByProgress, a progress of 100 forces "done"; lower progress never changes the status
  // here.
  if (completion == Completion::ByProgress && t.progress >= 100) t.status = "done";
  // The rule is derived from isRecurring, overriding any rule read: a recurring task gets "daily",
  // any other task gets none.
  t.recurrenceRule = t.isRecurring ? std::optional<std::string>("daily") : std::nullopt;
}

}  // namespace orvane::domain
