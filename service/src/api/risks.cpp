// The risk register: list, create, update, delete, reorder, and its PDF. Each write is one
// transaction; levels and numbers are the service's, whatever a body sends.

#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/risk_input.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "domain/rule_error.hpp"
#include "export/pdf_document.hpp"
#include "export/pdf_jobs.hpp"
#include "export/risks_pdf.hpp"
#include "store/project_settings_repo.hpp"
#include "store/risks_repo.hpp"

#include <iostream>

namespace orvane::api {

namespace json = boost::json;

namespace {

// The one message every failure of the risk PDF answers with, whether reading the register fails
// (below) or `pdfAnswer` reports a rendering failure.
constexpr const char* kPdfFailure = "Impossible de générer le PDF de l'analyse de risques.";

// Keeps the order `listRisks` returns, reserving once because each risk gives exactly one element;
// an empty register gives an empty array.
json::array risksJson(const std::vector<domain::Risk>& risks) {
  json::array out;
  out.reserve(risks.size());
  for (const auto& r : risks) out.push_back(riskJson(r));
  return out;
}

// The stored name of the category a risk is filed under. While the account has no category
// the form offers the default ones: the first risk filed under one of them brings them all.
// A risk keeps a category it already had even if that category has gone since.
std::string resolveCategory(store::Database& db, int64_t account, const std::string& name,
                            const std::optional<std::string>& stored) {
  // Names are matched through `categoryNameKey`, not as raw text, and the name returned is always
  // a stored or default spelling, never the body's own text.
  const std::string key = domain::categoryNameKey(name);
  if (auto c = store::findRiskCategoryNamed(db, account, name)) return c->name;
  // Only an update can reach this, since creation passes `nullopt`; a category still stored under
  // that key has already won on the line above.
  if (stored && domain::categoryNameKey(*stored) == key) return *stored;
  // The defaults are offered only while `listRiskCategories` is empty; once any category exists, a
  // default name that was not stored is refused like any unknown one.
  if (store::listRiskCategories(db, account).empty())
    for (const char* d : domain::kDefaultRiskCategories)
      if (domain::categoryNameKey(d) == key) {
        // Runs inside the caller's transaction, so the defaults are written together with the risk
        // that brought them.
        store::ensureDefaultRiskCategories(db, account);
        return d;
      }
  // Any other name answers 400, so a risk is never filed under a category the account cannot see.
  throw http::badRequest("La catégorie « " + name + " » n'existe pas.");
}

// Accepts only an array of positive integers, e.g. `[3, 1, 2]` gives `{3, 1, 2}`, while a missing
// field, a non-array, a string, a fraction or a negative number gives 400. An empty array passes
// here and is left to `checkRiskOrder`.
std::vector<int64_t> readOrderedIds(const json::object& body) {
  const char* message = "Le champ « orderedIds » doit être une liste d'identifiants de risques.";
  auto* list = body.if_contains("orderedIds");
  if (!list || !list->is_array()) throw http::badRequest(message);
  std::vector<int64_t> ids;
  ids.reserve(list->as_array().size());
  for (const auto& v : list->as_array()) {
    if (v.is_int64() && v.as_int64() > 0) ids.push_back(v.as_int64());
    else if (v.is_uint64() && v.as_uint64() <= static_cast<uint64_t>(INT64_MAX)) ids.push_back(static_cast<int64_t>(v.as_uint64()));
    else throw http::badRequest(message);
  }
  return ids;
}

}  // namespace

// Every risk route needs a session with an account; each handler reads and writes only
// `ctx.accountId()`'s rows.
void registerRiskRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/risks", Access::Account, [](Context& ctx) {
    return http::Response::json(200, risksJson(store::listRisks(ctx.db(), ctx.accountId())));
  });

  router.add("POST", "/api/risks", Access::Account, [](Context& ctx) {
    auto input = readRiskInput(parseObject(ctx.req));
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // `takeRiskNumber` and `nextRiskOrder` run in the same transaction as `insertRisk`, so the
    // number and position taken are the ones written.
    auto risk = db.transaction([&] {
      domain::Risk r;
      domain::applyRiskInput(r, input, true);
      // `r.category` here is whatever `applyRiskInput` copied from the body; it is replaced by the
      // resolved name before the insert.
      r.category = resolveCategory(db, account, r.category, std::nullopt);
      r.riskNumber = store::takeRiskNumber(db, account);
      r.order = store::nextRiskOrder(db, account);
      store::insertRisk(db, account, r);
      return r;
    });
    return http::Response::json(201, riskJson(risk));
  });

  router.add("PUT", "/api/risks/{id}", Access::Account, [](Context& ctx) {
    auto input = readRiskInput(parseObject(ctx.req));
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    int64_t id = pathId(ctx);
    auto risk = db.transaction([&] {
      auto stored = store::findRisk(db, account, id);
      if (!stored) throw http::notFound("Risque introuvable.");
      domain::Risk r = *stored;
      domain::applyRiskInput(r, input, false);
      // Resolution runs only when the body carried a category, and gets the stored category so a
      // risk can keep one that has been deleted since.
      if (input.category) r.category = resolveCategory(db, account, r.category, stored->category);
      store::updateRisk(db, account, r);
      return r;
    });
    return http::Response::json(200, riskJson(risk));
  });

  router.add("DELETE", "/api/risks/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // `deleteRisk` answering false covers both a missing id and another account's risk, so both
    // give the same 404.
    bool deleted = db.transaction([&] { return store::deleteRisk(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Risque introuvable.");
    return http::Response::noContent();
  });

  router.add("PATCH", "/api/risks/reorder", Access::Account, [](Context& ctx) {
    // The body is read before any transaction opens, so a malformed list is refused without
    // touching the database.
    auto ordered = readOrderedIds(parseObject(ctx.req));
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    auto risks = db.transaction([&] {
      std::vector<int64_t> current;
      for (const auto& r : store::listRisks(db, account)) current.push_back(r.id);
      // The current ids are read in the same transaction that `setRiskOrder` writes, so the check
      // and the write see the same register.
      domain::checkRiskOrder(current, ordered);
      store::setRiskOrder(db, account, ordered);
      // The answer re-reads the list, so it shows the order as stored.
      return store::listRisks(db, account);
    });
    return http::Response::json(200, risksJson(risks));
  });

  router.add("GET", "/api/risks/export-pdf", Access::Account, [](Context& ctx) {
    // The export slot is taken before any reading and moved into `pdfAnswer` at the end.
    auto slot = pdf::reserveExport();
    pdf::RiskRegister reg;
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    try {
      // Both reads run in one snapshot; without saved settings `projectName` keeps its default
      // value.
      db.snapshot([&] {
        if (auto settings = store::loadProjectSettings(db, account)) reg.projectName = settings->projectName;
        reg.risks = store::listRisks(db, account);
      });
    } catch (const std::exception& e) {
      // A read failure is logged and answered through `exportFailureResponse` with the PDF message
      // instead of reaching the generic 500 of `handleApi`.
      std::cerr << "risk PDF: reading the register failed: " << e.what() << "\n";
      return pdf::exportFailureResponse(kPdfFailure);
    }
    reg.exportDate = pdf::todayIso();
    // Built from the same `exportDate` that goes into the register, so the file name and the
    // document carry the same date.
    std::string fileName = "Analyse_Risques_" + reg.exportDate + ".pdf";
    // The register is moved into the render closure, which owns it from then on; `kPdfFailure` is
    // also passed for a rendering failure.
    return pdf::pdfAnswer(
        std::move(slot), [reg = std::move(reg)] { return pdf::renderRisksPdf(reg); }, fileName, kPdfFailure);
  });
}

}  // namespace orvane::api
