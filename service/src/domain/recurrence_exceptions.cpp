/*
 * Checks recurrence exception records and decides which dates are occurrences of a daily task.
 * checkRecurrenceException works in place: a skip loses its override fields, and an override has
 * each field it carries checked. isOccurrenceDate tests a date against the task's inclusive range
 * and the excluded weekdays.
 */
#include "domain/recurrence_exceptions.hpp"

#include "domain/dates.hpp"
#include "domain/rule_error.hpp"
#include "domain/task_rules.hpp"

#include <algorithm>

namespace orvane::domain {

void checkRecurrenceException(RecurrenceException& e) {
  // Tested before isDate so that a missing date gets its own message.
  if (e.date.empty()) throw RuleError("La date est requise.");
  if (!isDate(e.date)) throw RuleError("La date n'est pas une date valide (aaaa-mm-jj).");
  if (e.type != "skip" && e.type != "override") throw RuleError("Le type doit être « skip » ou « override ».");
  if (e.type == "skip") {
    // A dropped occurrence has nothing to change.
    e.title = e.startTime = e.status = std::nullopt;
    e.estimatedMinutes = e.progress = std::nullopt;
    return;
  }
  // The title is limited in bytes, not characters.
  if (e.title && e.title->size() > 500) throw RuleError("Le titre est trop long (500 caractères au plus).");
  if (e.startTime && !isClock(*e.startTime)) throw RuleError("L'heure de début doit être au format HH:mm.");
  if (e.estimatedMinutes && (*e.estimatedMinutes < 0 || *e.estimatedMinutes > 24 * 60))
    throw RuleError("La durée d'une occurrence doit être comprise entre 0 et 1440 minutes.");
  if (e.status && !isTaskStatus(*e.status))
    throw RuleError("Statut inconnu : choisissez « todo », « in_progress », « blocked » ou « done ».");
  if (e.progress && (*e.progress < 0 || *e.progress > 100))
    throw RuleError("L'avancement doit être un nombre entier entre 0 et 100.");
}

bool isOccurrenceDate(std::string_view startDate, std::string_view endDate, const std::vector<int>& excludedDays,
                      std::string_view date) {
  // ISO dates compare correctly as strings, and both bounds are included.
  if (date < startDate || date > endDate) return false;
  int day = weekday(date);
  return std::find(excludedDays.begin(), excludedDays.end(), day) == excludedDays.end();
}

}  // namespace orvane::domain
