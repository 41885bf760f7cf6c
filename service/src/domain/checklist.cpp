/*
 * Builds the fixed checklist of deliverables for a project window and applies user changes to an
 * item. officialChecklist plans each of the seven entries in kDeliverables on either the first or
 * the last worked day between the start and end dates, skipping the weekdays listed in
 * excludedDays. applyChecklistChange checks the whole change first, so a rejected change leaves
 * the item untouched. It then applies the change and keeps isDone equal to the status being
 * "validated". Dates are yyyy-mm-dd strings, and their text order is their calendar order.
 */
#include "domain/checklist.hpp"

#include "domain/dates.hpp"
#include "domain/rule_error.hpp"

#include <algorithm>

namespace orvane::domain {

namespace {

struct Deliverable {
  const char* key;
  const char* label;
  const char* description;
  bool atStart;  // planned on the window's first working day, else on its last
};

// The keys never change once shipped: they tell an account's items apart from the list.
constexpr Deliverable kDeliverables[] = {
    {"cahier_des_charges", "Cahier des charges signé",
     "Le cahier des charges validé et signé par le candidat, le supérieur professionnel et les experts.", true},
    {"planification_initiale", "Planification initiale",
     "Le planning des tâches établi au début du TPI et conservé tel quel pour comparer avec le déroulement réel.",
     true},
    {"journal_de_travail", "Journal de travail",
     "Le journal tenu chaque jour avec le travail réalisé, les difficultés rencontrées et l'aide reçue.", false},
    {"rapport_de_projet", "Rapport de projet (dossier)",
     "Le dossier de projet complet, de l'analyse aux tests et au bilan, remis aux experts.", false},
    {"resume_du_tpi", "Résumé du TPI",
     "Le résumé du travail réalisé, de la situation de départ aux résultats, placé en tête du rapport.", false},
    {"realisation", "Code source / réalisation",
     "Le code source ou le produit réalisé, remis complet avec ce qu'il faut pour l'installer et le tester.", false},
    {"presentation", "Présentation", "Le support de la présentation orale du TPI devant les experts.", false},
};

bool worked(std::string_view date, const std::vector<int>& excludedDays) {
  // excludedDays must use the same numbering that weekday returns.
  return std::find(excludedDays.begin(), excludedDays.end(), weekday(date)) == excludedDays.end();
}

// The window's first and last working days, or its own bounds when it has none. Seven days
// from either end hold every weekday, so a window longer than that always has one.
std::pair<std::string, std::string> workedBounds(std::string_view start, std::string_view end,
                                                 const std::vector<int>& excludedDays) {
  std::optional<std::string> first, last;
  std::string day(start);
  // At most seven steps are needed: if none of the first seven days is worked, every weekday is
  // excluded and no later day can be worked.
  for (int i = 0; i < 7 && day <= end; ++i, day = addDays(day, 1))
    if (worked(day, excludedDays)) {
      first = day;
      break;
    }
  day = std::string(end);
  for (int i = 0; i < 7 && day >= start; ++i, day = addDays(day, -1))
    if (worked(day, excludedDays)) {
      last = day;
      break;
    }
  // Falls back to the raw bounds when no day in reach is worked, for example a two-day window
  // whose two weekdays are both excluded, or when start is after end.
  if (!first || !last) return {std::string(start), std::string(end)};
  return {*first, *last};
}

void checkDate(const std::optional<std::optional<std::string>>& date, const char* message) {
  // The outer optional means the field was sent, and the inner one means it was given a value
  // rather than cleared. Only a present value is checked, so clearing a date always passes.
  if (date && *date && !isDate(**date)) throw RuleError(message);
}

}  // namespace

std::vector<ChecklistItem> officialChecklist(std::string_view startDate, std::string_view endDate,
                                             const std::vector<int>& excludedDays) {
  auto [first, last] = workedBounds(startDate, endDate, excludedDays);
  std::vector<ChecklistItem> items;
  // order follows the position in kDeliverables, from 0 to 6.
  int64_t order = 0;
  for (const auto& d : kDeliverables) {
    ChecklistItem item;
    item.key = d.key;
    item.label = d.label;
    item.description = d.description;
    item.plannedDate = d.atStart ? first : last;
    item.order = order++;
    items.push_back(std::move(item));
  }
  return items;
}

bool isChecklistStatus(std::string_view s) {
  return s == "todo" || s == "in_progress" || s == "ready" || s == "validated";
}

void applyChecklistChange(ChecklistItem& item, const ChecklistChange& change) {
  if (change.status && !isChecklistStatus(*change.status))
    throw RuleError("Statut inconnu : choisissez « todo », « in_progress », « ready » ou « validated ».");
  // A change that gives both must agree; for example, status "ready" together with isDone true is
  // refused.
  if (change.status && change.isDone && *change.isDone != (*change.status == "validated"))
    throw RuleError("Un livrable est terminé exactement quand son statut est « validated ».");
  checkDate(change.plannedDate, "La date prévue n'est pas une date valide (aaaa-mm-jj).");
  checkDate(change.actualDate, "La date réelle n'est pas une date valide (aaaa-mm-jj).");

  if (change.status) {
    item.status = *change.status;
  } else if (change.isDone) {
    if (*change.isDone) item.status = "validated";
    else if (item.status == "validated") item.status = "todo";
  }
  // isDone is recomputed after every change, so it matches the status even when only dates were
  // changed.
  item.isDone = item.status == "validated";
  // An empty inner optional clears the date.
  if (change.plannedDate) item.plannedDate = *change.plannedDate;
  if (change.actualDate) item.actualDate = *change.actualDate;
}

}  // namespace orvane::domain
