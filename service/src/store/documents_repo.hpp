#pragma once
// The project's documents of one account, with their sections and numbered versions. Sections
// and versions go with their document (foreign keys ON DELETE CASCADE).

#include "domain/documentation_records.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

using domain::Document;
using domain::DocumentSection;
using domain::DocumentVersion;
using domain::DocumentVersionSection;

// Column lists and the readers of their rows, from column `first` on; the project file reads
// the same rows with its own leading columns.
extern const std::string kDocumentColumns;
Document documentFrom(const Cursor& c, int first = 0);
extern const std::string kDocumentSectionColumns;
DocumentSection documentSectionFrom(const Cursor& c, int first = 0);
extern const std::string kVersionSectionColumns;
DocumentVersionSection versionSectionFrom(const Cursor& c, int first = 0);

// Rows written with the moments they carry, answering the new row's id; the project file
// writes through these too.
int64_t insertDocumentRow(Database& db, int64_t accountId, const Document& d);
int64_t insertDocumentSectionRow(Database& db, int64_t accountId, int64_t documentId, const DocumentSection& s);
int64_t insertVersionRow(Database& db, int64_t accountId, int64_t documentId, const DocumentVersion& v);
// `sectionId` is the section's id in the store (none once it is gone).
void insertVersionSectionRow(Database& db, int64_t accountId, int64_t versionId, std::optional<int64_t> sectionId,
                             const DocumentVersionSection& s);

// In creation order, without their sections.
std::vector<Document> listDocuments(Database& db, int64_t accountId);
// With its sections in their order.
std::optional<Document> findDocument(Database& db, int64_t accountId, int64_t id);
bool documentExists(Database& db, int64_t accountId, int64_t id);
// A new document with the sections it holds, all stamped now.
void insertDocument(Database& db, int64_t accountId, Document& d);
void updateDocumentStatus(Database& db, int64_t accountId, Document& d);
bool deleteDocument(Database& db, int64_t accountId, int64_t id);

std::optional<DocumentSection> findDocumentSection(Database& db, int64_t accountId, int64_t documentId,
                                                   int64_t sectionId);
// Stores the section's content; the section and its document are stamped now.
void updateSectionContent(Database& db, int64_t accountId, int64_t documentId, DocumentSection& s);

// The document's next version: a copy of every section as it is now. Call inside a transaction.
DocumentVersion createVersion(Database& db, int64_t accountId, int64_t documentId);
// Newest first, without their sections.
std::vector<DocumentVersion> listVersions(Database& db, int64_t accountId, int64_t documentId);
// With its sections as they were, in their order.
std::optional<DocumentVersion> findVersion(Database& db, int64_t accountId, int64_t documentId, int64_t versionId);

}  // namespace orvane::store
