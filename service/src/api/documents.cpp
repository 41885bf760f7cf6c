// The project's documents: list, create from the template, read, status, delete; a section's
// content; numbered versions.

#include "api/json_input.hpp"
#include "api/json_output.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/document_template.hpp"
#include "store/documents_repo.hpp"

#include <boost/json.hpp>

namespace orvane::api {

namespace json = boost::json;

namespace {

// The summary without sections, used for the list.
json::object documentJson(const domain::Document& d) {
  return json::object{{"id", d.id},           {"title", d.title},         {"type", d.type},
                      {"status", d.status},   {"createdAt", d.createdAt}, {"updatedAt", d.updatedAt}};
}

json::object sectionJson(const domain::DocumentSection& s) {
  return json::object{{"id", s.id},
                      {"title", s.title},
                      {"content", s.content},
                      {"minChars", orNull(s.minChars)},
                      {"maxChars", orNull(s.maxChars)},
                      {"order", s.order}};
}

// Adds the sections, in their stored order, to the summary.
json::object documentWithSections(const domain::Document& d) {
  auto out = documentJson(d);
  json::array sections;
  for (const auto& s : d.sections) sections.push_back(sectionJson(s));
  out["sections"] = std::move(sections);
  return out;
}

json::object versionJson(const domain::DocumentVersion& v) {
  return json::object{{"id", v.id}, {"versionNumber", v.versionNumber}, {"createdAt", v.createdAt}};
}

// Reads a named path parameter as a 64-bit integer; used for the second id of the nested routes.
int64_t idParam(const Context& ctx, const char* name) { return std::stoll(ctx.req.param(name)); }

// Gives 404 both when the id does not exist and when it belongs to another account.
domain::Document requireDocument(store::Database& db, int64_t account, int64_t id) {
  auto d = store::findDocument(db, account, id);
  if (!d) throw http::notFound("Document introuvable.");
  return *d;
}

// Only that the document is the caller's: its sections are not needed.
void requireOwnDocument(store::Database& db, int64_t account, int64_t id) {
  // A lighter check than requireDocument, for routes that need the section or version but not the
  // whole document.
  if (!store::documentExists(db, account, id)) throw http::notFound("Document introuvable.");
}

}  // namespace

void registerDocumentRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/documents", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& d : store::listDocuments(ctx.db(), ctx.accountId())) out.push_back(documentJson(d));
    return http::Response::json(200, out);
  });

  // The type sent decides the sections: one per template entry, with empty content and orders 0,
  // 1, 2 and so on in template order.
  router.add("POST", "/api/documents", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    domain::Document d;
    domain::applyDocumentFields(d, body, true);
    // Set after the fields are applied, so a status in the body cannot override it.
    d.status = "draft";  // a new document is a draft whatever is sent
    int64_t order = 0;
    for (const auto& t : domain::templateSections(d.type)) {
      domain::DocumentSection s;
      s.title = std::string(t.title);
      s.minChars = t.minChars;
      s.maxChars = t.maxChars;
      s.order = order++;
      d.sections.push_back(std::move(s));
    }
    auto& db = ctx.db();
    db.transaction([&] { store::insertDocument(db, ctx.accountId(), d); });
    return http::Response::json(201, documentWithSections(d));
  });

  router.add("GET", "/api/documents/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // The read runs under a snapshot, so the document and its sections come from one consistent
    // state.
    auto d = db.snapshot([&] { return requireDocument(db, ctx.accountId(), pathId(ctx)); });
    return http::Response::json(200, documentWithSections(d));
  });

  router.add("PUT", "/api/documents/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto d = db.transaction([&] {
      auto stored = requireDocument(db, account, pathId(ctx));
      // Only the status changes on this route; the returned document comes from the same
      // transaction.
      domain::applyDocumentStatus(stored, body);
      store::updateDocumentStatus(db, account, stored);
      return stored;
    });
    return http::Response::json(200, documentWithSections(d));
  });

  router.add("DELETE", "/api/documents/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    bool deleted = db.transaction([&] { return store::deleteDocument(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Document introuvable.");
    return http::Response::noContent();
  });

  router.add("PUT", "/api/documents/{id}/sections/{sectionId}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    // A missing content field, or one that is not a string, is a 400.
    const json::value* content = body.if_contains("content");
    if (!content || !content->is_string()) throw http::badRequest("Le champ « content » doit être un texte.");
    // Cleaned before the transaction: the parse is the long part and needs no lock.
    std::string cleaned = domain::sectionContent(content->as_string());
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto s = db.transaction([&] {
      int64_t documentId = pathId(ctx);
      // Ownership is checked first, so a section of another account's document answers as a
      // missing document.
      requireOwnDocument(db, account, documentId);
      // The section must belong to this very document as well as to the account.
      auto section = store::findDocumentSection(db, account, documentId, idParam(ctx, "sectionId"));
      if (!section) throw http::notFound("Section introuvable.");
      // The content is replaced whole with the cleaned text.
      section->content = cleaned;
      store::updateSectionContent(db, account, documentId, *section);
      return *section;
    });
    return http::Response::json(200, sectionJson(s));
  });

  router.add("POST", "/api/documents/{id}/versions", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto v = db.transaction([&] {
      requireOwnDocument(db, account, pathId(ctx));
      // Ownership check and version creation share one transaction.
      return store::createVersion(db, account, pathId(ctx));
    });
    return http::Response::json(201, versionJson(v));
  });

  router.add("GET", "/api/documents/{id}/versions", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // The snapshot lets the ownership check and the list see the same state.
    auto versions = db.snapshot([&] {
      requireOwnDocument(db, account, pathId(ctx));
      return store::listVersions(db, account, pathId(ctx));
    });
    json::array out;
    for (const auto& v : versions) out.push_back(versionJson(v));
    return http::Response::json(200, out);
  });

  router.add("GET", "/api/documents/{id}/versions/{versionId}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto v = db.snapshot([&] {
      requireOwnDocument(db, account, pathId(ctx));
      auto found = store::findVersion(db, account, pathId(ctx), idParam(ctx, "versionId"));
      if (!found) throw http::notFound("Version introuvable.");
      return *found;
    });
    auto out = versionJson(v);
    json::array sections;
    for (const auto& s : v.sections)
      sections.push_back(json::object{{"sectionId", orNull(s.sectionId)},
                                      {"title", s.title},
                                      {"content", s.content},
                                      {"minChars", orNull(s.minChars)},
                                      {"maxChars", orNull(s.maxChars)},
                                      {"order", s.order}});
    out["sections"] = std::move(sections);
    return http::Response::json(200, out);
  });
}

}  // namespace orvane::api
