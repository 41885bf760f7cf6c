#pragma once
// The deliverables checklist of one account.

#include "domain/documentation_records.hpp"
#include "store/db.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace orvane::store {

// The stored columns of an item, in the order storedChecklistItemFrom reads them from a row.
extern const char* const kStoredChecklistColumns;
domain::ChecklistItem storedChecklistItemFrom(const Cursor& c);

// By order, then id.
std::vector<domain::ChecklistItem> listChecklist(Database& db, int64_t accountId);
std::optional<domain::ChecklistItem> findChecklistItem(Database& db, int64_t accountId, int64_t id);
bool hasChecklist(Database& db, int64_t accountId);
// Stores a new item with the given moments (now when empty); sets its id.
void insertChecklistItem(Database& db, int64_t accountId, domain::ChecklistItem& item);
// Writes the fields a user may change (status, done, dates); sets updatedAt.
void updateChecklistItem(Database& db, int64_t accountId, domain::ChecklistItem& item);

// Gives an account without any item the official checklist, planned on its TPI window. Call
// inside a write transaction. An item already there under the same key is kept, so the list
// is never created twice, even by two requests at once.
void createOfficialChecklistIfNone(Database& db, int64_t accountId, std::string_view startDate,
                                   std::string_view endDate, const std::vector<int>& excludedDays);

}  // namespace orvane::store
