/*
 * Reads and writes one account's sections and keeps their order column dense, 0 to n-1, in
 * register order. Reads go through kSelect and sectionFrom. appendSection places a new section
 * after the highest order. moveSection and deleteSection reload the whole list, change it in
 * memory, and let renumber write back only the positions that moved.
 */
#include "store/sections_repo.hpp"

#include "store/store.hpp"

#include <algorithm>

namespace orvane::store {

namespace {

// The column order here is the index order sectionFrom reads; the text ends in a space so a WHERE
// clause can be appended directly.
const char* kSelect = "SELECT id, name, phase, \"order\", created_at FROM sections ";

Section sectionFrom(const Cursor& c) {
  Section s;
  s.id = c.getInt(0);
  s.name = c.getText(1);
  s.phase = c.getOptText(2);
  // The column is required; a section without a phase stores the empty text.
  if (s.phase && s.phase->empty()) s.phase.reset();
  s.order = c.getInt(3);
  s.createdAt = c.getText(4);
  return s;
}

// Gives each section its position in the list as order, writing only the ones that change.
void renumber(Database& db, int64_t accountId, const std::vector<Section>& sections) {
  // Example: stored orders 0, 2, 3 get positions 0, 1, 2, so only the second and third sections
  // are written.
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].order != static_cast<int64_t>(i))
      db.run("UPDATE sections SET \"order\" = ? WHERE account_id = ? AND id = ?", static_cast<int64_t>(i),
             accountId, sections[i].id);
}

}  // namespace

std::vector<Section> listSections(Database& db, int64_t accountId) {
  std::vector<Section> out;
  // The id breaks ties between equal orders, so the list comes back in a stable order.
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? ORDER BY \"order\", id", accountId);
  while (c.step()) out.push_back(sectionFrom(c));
  return out;
}

std::optional<Section> findSection(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query(std::string(kSelect) + "WHERE account_id = ? AND id = ?", accountId, id);
  if (!c.step()) return std::nullopt;
  return sectionFrom(c);
}

bool sectionExists(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query("SELECT 1 FROM sections WHERE account_id = ? AND id = ?", accountId, id);
  return c.step();
}

int64_t countSections(Database& db, int64_t accountId) {
  auto c = db.query("SELECT COUNT(*) FROM sections WHERE account_id = ?", accountId);
  // COUNT(*) yields exactly one row even when the account has no sections, so the result of step
  // needs no check.
  c.step();
  return c.getInt(0);
}

Section appendSection(Database& db, int64_t accountId, const std::string& name,
                      const std::optional<std::string>& phase) {
  Section s;
  {
    auto c = db.query("SELECT MAX(\"order\") FROM sections WHERE account_id = ?", accountId);
    c.step();
    // MAX is NULL when the account has no sections, which gives order 0; a last order of 4 gives
    // 5.
    auto last = c.getOptInt(0);
    s.order = last ? *last + 1 : 0;
  }
  s.name = name;
  s.phase = phase;
  s.createdAt = nowIso();
  // A missing phase is stored as the empty text, which sectionFrom reads back as no phase.
  db.run("INSERT INTO sections (account_id, name, phase, \"order\", created_at) VALUES (?, ?, ?, ?, ?)", accountId,
         name, phase.value_or(""), s.order, s.createdAt);
  s.id = db.lastInsertId();
  return s;
}

void renameSection(Database& db, int64_t accountId, int64_t id, const std::string& name,
                   const std::optional<std::string>& phase) {
  db.run("UPDATE sections SET name = ?, phase = ? WHERE account_id = ? AND id = ?", name, phase.value_or(""),
         accountId, id);
}

void moveSection(Database& db, int64_t accountId, int64_t id, int64_t position) {
  auto sections = listSections(db, accountId);
  auto it = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.id == id; });
  if (it == sections.end()) return;
  Section moved = *it;
  sections.erase(it);
  // The clamp is against the list without the moved section. With A, B, C, moving A to 5 clamps to
  // 2 and gives B, C, A; a negative position gives 0.
  position = std::clamp<int64_t>(position, 0, static_cast<int64_t>(sections.size()));
  sections.insert(sections.begin() + position, moved);
  renumber(db, accountId, sections);
}

bool deleteSection(Database& db, int64_t accountId, int64_t id) {
  // Renumbering runs only when a row was removed, closing the gap its order left.
  if (db.run("DELETE FROM sections WHERE account_id = ? AND id = ?", accountId, id) == 0) return false;
  renumber(db, accountId, listSections(db, accountId));
  return true;
}

void deleteAllSections(Database& db, int64_t accountId) {
  db.run("DELETE FROM sections WHERE account_id = ?", accountId);
}

}  // namespace orvane::store
