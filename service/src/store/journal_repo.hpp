#pragma once
// Work journal entries of one account. Every statement carries the account.

#include "domain/documentation_records.hpp"
#include "store/db.hpp"

#include <optional>
#include <vector>

namespace orvane::store {

enum class JournalOrder {
  NewestFirst,  // date, then start time (entries without one last), then the newest entry first
  OldestFirst,  // the exact reverse
  Creation,     // by id
};

std::vector<domain::JournalEntry> listJournal(Database& db, int64_t accountId, JournalOrder order);
std::optional<domain::JournalEntry> findJournalEntry(Database& db, int64_t accountId, int64_t id);
// Stores a new entry and sets its id; moments already set (a restored project) are kept,
// missing ones become now.
void insertJournalEntry(Database& db, int64_t accountId, domain::JournalEntry& e);
// Writes every field of an existing entry; sets updatedAt.
void updateJournalEntry(Database& db, int64_t accountId, domain::JournalEntry& e);
bool deleteJournalEntry(Database& db, int64_t accountId, int64_t id);

}  // namespace orvane::store
