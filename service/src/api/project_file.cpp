// The portable project file: GET /api/project-export writes every project record of the
// account; POST /api/project-import replaces them all with a file's.

#include "api/json_input.hpp"
#include "api/project_file_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "store/project_file_repo.hpp"
#include "store/store.hpp"

#include <boost/json.hpp>

namespace orvane::api {

namespace json = boost::json;

namespace {

// A whole project with its documents' rich text and pictures may be far larger than any
// other request.
constexpr size_t kMaxProjectFileBytes = 64u << 20;

json::object importedCounts(const store::ProjectData& d) {
  auto n = [](const auto& list) { return static_cast<int64_t>(list.size()); };
  return json::object{{"phases", n(d.sections)},
                      {"taches", n(d.tasks)},
                      {"jalons", n(d.milestones)},
                      {"dependances", n(d.dependencies)},
                      {"exceptions", n(d.exceptions)},
                      {"joursMaladie", n(d.sickDays)},
                      {"baselines", n(d.baselines)},
                      {"journal", n(d.journal)},
                      {"risques", n(d.risks)},
                      {"categoriesRisques", n(d.riskCategories)},
                      {"criteres", n(d.criteria)},
                      {"checklist", n(d.checklist)},
                      {"documents", n(d.documents)}};
}

}  // namespace

void registerProjectFileRoutes(http::Router& router) {
  using http::Access;

  router.add("GET", "/api/project-export", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // One snapshot, so that the file is one consistent state of the project.
    auto data = db.snapshot([&] { return store::readProject(db, ctx.accountId()); });
    if (!data.settings) throw http::notFound("Aucun projet à exporter.");
    auto response = http::Response::json(200, projectFileJson(data, store::nowIso()));
    response.setHeader("Cache-Control", "no-store");
    return response;
  });

  router.add("POST", "/api/project-import", Access::Account, kMaxProjectFileBytes, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    store::ProjectData data;
    try {
      data = readProjectFile(body, store::nowIso());
    } catch (const ProjectFileError& e) {
      throw http::badRequest(e.what());
    }
    auto& db = ctx.db();
    db.transaction([&] { store::replaceProject(db, ctx.accountId(), data); });
    return http::Response::json(200, json::object{{"imported", importedCounts(data)}});
  });
}

}  // namespace orvane::api
