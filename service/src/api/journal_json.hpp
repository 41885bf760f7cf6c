#pragma once
// One journal entry as JSON, shared by the journal's answers, its JSON file and the project file.

#include "domain/documentation_records.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>

namespace orvane::api {

// The entry's fields in the record's key order, `id` first when given and the moments last
// when asked for.
boost::json::object journalEntryJson(const domain::JournalEntry& e, std::optional<int64_t> id, bool withMoments);

// A new entry from the keys of `o`, checked whole; throws HttpError(400) on the first fault.
// Moments are left empty; `id` and unknown keys are ignored.
domain::JournalEntry readJournalEntry(const boost::json::object& o);

}  // namespace orvane::api
