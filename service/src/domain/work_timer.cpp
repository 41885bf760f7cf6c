/*
 * Checks the start of a work timer: the start must be present and within the accepted millisecond
 * range, and the phase must be a known phase key, else RuleError is thrown.
 */
#include "domain/work_timer.hpp"

#include "domain/rule_error.hpp"
#include "domain/section_rules.hpp"

namespace orvane::domain {

WorkTimer checkWorkTimer(std::optional<int64_t> startedAt, const std::optional<std::string>& phase) {
  if (!startedAt || *startedAt < kTimerEarliestMs || *startedAt > kTimerLatestMs)
    throw RuleError("Le départ du chronomètre doit être un nombre entier de millisecondes entre 2000 et 2099.");
  if (!phase || !isPhaseKey(*phase)) throw RuleError("Phase inconnue.");
  return {*startedAt, *phase};
}

}  // namespace orvane::domain
