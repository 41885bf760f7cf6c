#include "domain/recurrence_exceptions.hpp"

#include "api/json_input.hpp"
#include "domain/dates.hpp"
#include "domain/task_rules.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>

#include <algorithm>

namespace orvane::domain {

using http::badRequest;

RecurrenceException readRecurrenceException(const boost::json::object& body) {
  api::Fields f(body);
  int64_t taskId = f.requiredInt("taskId", "La tâche est requise.");
  if (taskId <= 0) throw http::notFound("Tâche introuvable.");
  RecurrenceException e = readRecurrenceExceptionFields(body);
  e.taskId = taskId;
  return e;
}

RecurrenceException readRecurrenceExceptionFields(const boost::json::object& body) {
  api::Fields f(body);
  RecurrenceException e;
  auto date = f.optText("date");
  if (!date) throw badRequest("La date est requise.");
  if (!isDate(*date)) throw badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
  e.date = *date;
  auto type = f.optText("type");
  if (!type || (*type != "skip" && *type != "override"))
    throw badRequest("Le type doit être « skip » ou « override ».");
  e.type = *type;
  if (e.type == "skip") return e;

  e.title = f.optText("title");
  if (e.title && e.title->size() > 500) throw badRequest("Le titre est trop long (500 caractères au plus).");
  e.startTime = f.optText("startTime");
  if (e.startTime && !isClock(*e.startTime)) throw badRequest("L'heure de début doit être au format HH:mm.");
  e.estimatedMinutes = f.optInt("estimatedMinutes");
  if (e.estimatedMinutes && (*e.estimatedMinutes < 0 || *e.estimatedMinutes > 24 * 60))
    throw badRequest("La durée d'une occurrence doit être comprise entre 0 et 1440 minutes.");
  e.status = f.optText("status");
  if (e.status && !isTaskStatus(*e.status))
    throw badRequest("Statut inconnu : choisissez « todo », « in_progress », « blocked » ou « done ».");
  e.progress = f.optInt("progress");
  if (e.progress && (*e.progress < 0 || *e.progress > 100))
    throw badRequest("L'avancement doit être un nombre entier entre 0 et 100.");
  return e;
}

bool isOccurrenceDate(std::string_view startDate, std::string_view endDate, const std::vector<int>& excludedDays,
                      std::string_view date) {
  if (date < startDate || date > endDate) return false;
  int day = weekday(date);
  return std::find(excludedDays.begin(), excludedDays.end(), day) == excludedDays.end();
}

}  // namespace orvane::domain
