/*
 * Turns one journal entry into JSON for answers and files, and reads a new entry from a JSON
 * object by applying its fields as a whole new record.
 */
#include "api/journal_json.hpp"

#include "api/json_output.hpp"

namespace orvane::api {

namespace json = boost::json;

json::object journalEntryJson(const domain::JournalEntry& e, std::optional<int64_t> id, bool withMoments) {
  json::object o;
  // At most 15 keys: the optional id, the thirteen record fields and the two moments.
  o.reserve(15);
  if (id) o["id"] = *id;
  o["date"] = e.date;
  o["content"] = e.content;
  o["durationMinutes"] = e.durationMinutes;
  o["startTime"] = orNull(e.startTime);
  o["phase"] = orNull(e.phase);
  o["difficulties"] = orNull(e.difficulties);
  o["problems"] = orNull(e.problems);
  o["solutions"] = orNull(e.solutions);
  o["nextSteps"] = orNull(e.nextSteps);
  o["helpReceived"] = orNull(e.helpReceived);
  o["visaChecked"] = e.visaChecked;
  o["visaDate"] = orNull(e.visaDate);
  if (withMoments) {
    o["createdAt"] = e.createdAt;
    o["updatedAt"] = e.updatedAt;
  }
  return o;
}

domain::JournalEntry readJournalEntry(const json::object& o) {
  domain::JournalEntry e;
  domain::applyJournalFields(e, o, true);
  return e;
}

}  // namespace orvane::api
