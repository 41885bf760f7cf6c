#pragma once
// Sections of one account, kept in a dense display order 0..n-1.

#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

struct Section {
  int64_t id = 0;
  std::string name;
  std::optional<std::string> phase;
  int64_t order = 0;
  std::string createdAt;
};

std::vector<Section> listSections(Database& db, int64_t accountId);
std::optional<Section> findSection(Database& db, int64_t accountId, int64_t id);
bool sectionExists(Database& db, int64_t accountId, int64_t id);
int64_t countSections(Database& db, int64_t accountId);

// Appends a section after the last one; returns it with its id.
Section appendSection(Database& db, int64_t accountId, const std::string& name,
                      const std::optional<std::string>& phase);
void renameSection(Database& db, int64_t accountId, int64_t id, const std::string& name,
                   const std::optional<std::string>& phase);
// Moves the section to `position` (limited to the list) and renumbers all of them 0..n-1.
// Call inside a transaction.
void moveSection(Database& db, int64_t accountId, int64_t id, int64_t position);
// False when absent. Its tasks stay, without a section (foreign key SET NULL); the others are
// renumbered. Call inside a transaction.
bool deleteSection(Database& db, int64_t accountId, int64_t id);
// Every section of the account; tasks still in them stay, without a section.
void deleteAllSections(Database& db, int64_t accountId);

}  // namespace orvane::store
