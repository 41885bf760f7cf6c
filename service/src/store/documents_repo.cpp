/*
 * Maps the rows of documents, their sections, versions and version sections to domain structs;
 * each statement is filtered by account_id. Each column list and its reader are kept in step: a
 * reader takes its fields by position from `first` on. The insert helpers write the moments they
 * are given. insertDocument, updateDocumentStatus and updateSectionContent stamp now before they
 * write. createVersion copies the current sections under the next version number.
 */
#include "store/documents_repo.hpp"

#include "store/store.hpp"

namespace orvane::store {

// "order" is quoted because ORDER is a reserved SQL word.
const std::string kDocumentColumns = "id, title, type, status, created_at, updated_at";
const std::string kDocumentSectionColumns =
    "id, title, content, min_chars, max_chars, \"order\", created_at, updated_at";
const std::string kVersionSectionColumns = "section_id, title, content, min_chars, max_chars, \"order\"";

// The offsets follow kDocumentColumns: with first = 2, id comes from column 2 and title from
// column 3.
Document documentFrom(const Cursor& c, int first) {
  Document d;
  d.id = c.getInt(first);
  d.title = c.getText(first + 1);
  d.type = c.getText(first + 2);
  d.status = c.getText(first + 3);
  d.createdAt = c.getText(first + 4);
  d.updatedAt = c.getText(first + 5);
  return d;
}

DocumentSection documentSectionFrom(const Cursor& c, int first) {
  // Positional init: the order must match DocumentSection's fields; min and max chars are
  // nullable, hence optional.
  return {c.getInt(first),        c.getText(first + 1),   c.getText(first + 2), c.getOptInt(first + 3),
          c.getOptInt(first + 4), c.getInt(first + 5),    c.getText(first + 6), c.getText(first + 7)};
}

DocumentVersionSection versionSectionFrom(const Cursor& c, int first) {
  // section_id is read as optional because it is NULL once the section is gone.
  return {c.getOptInt(first),     c.getText(first + 1),   c.getText(first + 2),
          c.getOptInt(first + 3), c.getOptInt(first + 4), c.getInt(first + 5)};
}

namespace {

std::vector<DocumentSection> sectionsOf(Database& db, int64_t accountId, int64_t documentId) {
  std::vector<DocumentSection> out;
  auto c = db.query("SELECT " + kDocumentSectionColumns +
                        " FROM document_sections WHERE account_id = ? AND document_id = ? ORDER BY \"order\", id",
                    accountId, documentId);
  while (c.step()) out.push_back(documentSectionFrom(c));
  return out;
}

}  // namespace

int64_t insertDocumentRow(Database& db, int64_t accountId, const Document& d) {
  db.run("INSERT INTO documents (account_id, title, type, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
         accountId, d.title, d.type, d.status, d.createdAt, d.updatedAt);
  return db.lastInsertId();
}

int64_t insertDocumentSectionRow(Database& db, int64_t accountId, int64_t documentId, const DocumentSection& s) {
  db.run("INSERT INTO document_sections (account_id, document_id, title, content, min_chars, max_chars, \"order\", "
         "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, documentId, s.title, s.content, s.minChars, s.maxChars, s.order, s.createdAt, s.updatedAt);
  return db.lastInsertId();
}

int64_t insertVersionRow(Database& db, int64_t accountId, int64_t documentId, const DocumentVersion& v) {
  db.run("INSERT INTO document_versions (account_id, document_id, version_number, created_at) VALUES (?, ?, ?, ?)",
         accountId, documentId, v.versionNumber, v.createdAt);
  return db.lastInsertId();
}

void insertVersionSectionRow(Database& db, int64_t accountId, int64_t versionId, std::optional<int64_t> sectionId,
                             const DocumentVersionSection& s) {
  db.run("INSERT INTO document_version_sections (account_id, version_id, section_id, title, content, min_chars, "
         "max_chars, \"order\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         accountId, versionId, sectionId, s.title, s.content, s.minChars, s.maxChars, s.order);
}

std::vector<Document> listDocuments(Database& db, int64_t accountId) {
  std::vector<Document> out;
  auto c = db.query("SELECT " + kDocumentColumns + " FROM documents WHERE account_id = ? ORDER BY id", accountId);
  while (c.step()) out.push_back(documentFrom(c));
  return out;
}

std::optional<Document> findDocument(Database& db, int64_t accountId, int64_t id) {
  std::optional<Document> d;
  {
    // The inner scope resets this statement before the sections are queried, so it is not left
    // mid-result.
    auto c = db.query("SELECT " + kDocumentColumns + " FROM documents WHERE account_id = ? AND id = ?", accountId, id);
    if (!c.step()) return std::nullopt;
    d = documentFrom(c);
  }
  d->sections = sectionsOf(db, accountId, id);
  return d;
}

bool documentExists(Database& db, int64_t accountId, int64_t id) {
  auto c = db.query("SELECT 1 FROM documents WHERE account_id = ? AND id = ?", accountId, id);
  return c.step();
}

void insertDocument(Database& db, int64_t accountId, Document& d) {
  // One moment stamps the document and all its sections.
  d.createdAt = d.updatedAt = nowIso();
  d.id = insertDocumentRow(db, accountId, d);
  for (auto& s : d.sections) {
    s.createdAt = s.updatedAt = d.createdAt;
    // Each new id is written back into d.sections.
    s.id = insertDocumentSectionRow(db, accountId, d.id, s);
  }
}

void updateDocumentStatus(Database& db, int64_t accountId, Document& d) {
  d.updatedAt = nowIso();
  // Only status and updated_at are written; d's other fields are ignored.
  db.run("UPDATE documents SET status = ?, updated_at = ? WHERE account_id = ? AND id = ?", d.status, d.updatedAt,
         accountId, d.id);
}

bool deleteDocument(Database& db, int64_t accountId, int64_t id) {
  return db.run("DELETE FROM documents WHERE account_id = ? AND id = ?", accountId, id) > 0;
}

std::optional<DocumentSection> findDocumentSection(Database& db, int64_t accountId, int64_t documentId,
                                                   int64_t sectionId) {
  auto c = db.query("SELECT " + kDocumentSectionColumns +
                        " FROM document_sections WHERE account_id = ? AND document_id = ? AND id = ?",
                    accountId, documentId, sectionId);
  if (!c.step()) return std::nullopt;
  return documentSectionFrom(c);
}

void updateSectionContent(Database& db, int64_t accountId, int64_t documentId, DocumentSection& s) {
  s.updatedAt = nowIso();
  // The section is stamped, then the document gets the same moment.
  db.run("UPDATE document_sections SET content = ?, updated_at = ? WHERE account_id = ? AND document_id = ? AND id = ?",
         s.content, s.updatedAt, accountId, documentId, s.id);
  db.run("UPDATE documents SET updated_at = ? WHERE account_id = ? AND id = ?", s.updatedAt, accountId, documentId);
}

DocumentVersion createVersion(Database& db, int64_t accountId, int64_t documentId) {
  DocumentVersion v;
  {
    // MAX is NULL when there are no versions, giving 0 + 1 = 1; with versions 1 to 3 it gives 4.
    // The aggregate always yields a row, so step's result is not checked.
    auto c = db.query("SELECT COALESCE(MAX(version_number), 0) + 1 FROM document_versions "
                      "WHERE account_id = ? AND document_id = ?",
                      accountId, documentId);
    c.step();
    v.versionNumber = c.getInt(0);
  }
  // The sections are read before the version row is written; each copy keeps its section's id.
  auto sections = sectionsOf(db, accountId, documentId);
  v.createdAt = nowIso();
  v.id = insertVersionRow(db, accountId, documentId, v);
  for (const auto& s : sections) {
    v.sections.push_back({s.id, s.title, s.content, s.minChars, s.maxChars, s.order});
    // The copy is pushed first, so the row is written from the stored element.
    insertVersionSectionRow(db, accountId, v.id, s.id, v.sections.back());
  }
  return v;
}

std::vector<DocumentVersion> listVersions(Database& db, int64_t accountId, int64_t documentId) {
  std::vector<DocumentVersion> out;
  auto c = db.query("SELECT id, version_number, created_at FROM document_versions "
                    "WHERE account_id = ? AND document_id = ? ORDER BY version_number DESC",
                    accountId, documentId);
  while (c.step()) out.push_back({c.getInt(0), c.getInt(1), c.getText(2), {}});
  return out;
}

std::optional<DocumentVersion> findVersion(Database& db, int64_t accountId, int64_t documentId, int64_t versionId) {
  std::optional<DocumentVersion> v;
  {
    auto c = db.query("SELECT id, version_number, created_at FROM document_versions "
                      "WHERE account_id = ? AND document_id = ? AND id = ?",
                      accountId, documentId, versionId);
    if (!c.step()) return std::nullopt;
    // Sections start empty and are filled by the second query.
    v = DocumentVersion{c.getInt(0), c.getInt(1), c.getText(2), {}};
  }
  auto c = db.query("SELECT " + kVersionSectionColumns +
                        " FROM document_version_sections WHERE account_id = ? AND version_id = ? ORDER BY \"order\", id",
                    accountId, versionId);
  while (c.step()) v->sections.push_back(versionSectionFrom(c));
  return v;
}

}  // namespace orvane::store
