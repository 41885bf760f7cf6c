// The work journal: list, create, update, delete; the journal's own JSON file (export and an
// all-or-nothing import that skips entries already stored); the PDF, standard or time-stamped.

#include "api/journal_json.hpp"
#include "api/json_input.hpp"
#include "api/planning_json.hpp"
#include "api/routes.hpp"
#include "app/context.hpp"
#include "export/journal_pdf.hpp"
#include "export/pdf_document.hpp"
#include "export/pdf_jobs.hpp"
#include "export/timestamped_pdf.hpp"
#include "store/journal_repo.hpp"
#include "store/project_settings_repo.hpp"
#include "store/store.hpp"

#include <boost/json.hpp>

#include <ctime>
#include <unordered_set>

namespace orvane::api {

namespace json = boost::json;

namespace {

// Written by the JSON export and required by importedList; a file object naming this format with
// another version is refused outright rather than read some other way.
constexpr const char* kFileFormat = "tpi-journal";
constexpr int64_t kFileVersion = 1;
// Checked after parsing, against the list's size; the refusal text states the same 5 000.
constexpr size_t kMaxImportedEntries = 5000;
// 5,000 entries with long texts are more than the default request size.
constexpr size_t kMaxImportBytes = 32u << 20;

// Single-entry answers carry the id and both moments, the same shape as each item of the list
// route.
http::Response entryResponse(int status, const domain::JournalEntry& e) {
  return http::Response::json(status, journalEntryJson(e, e.id, true));
}

// The entries of an import body: the journal's own file, or a bare list of entries.
const json::array& importedList(const json::value& body) {
  // A bare array is taken as the entries. An object is accepted only with the matching format, the
  // exact version and an "entries" array; an object with the right format and version but no such
  // array reaches the final refusal.
  if (body.is_array()) return body.as_array();
  if (body.is_object()) {
    const auto& o = body.as_object();
    auto* format = o.if_contains("format");
    if (format && format->is_string() && format->as_string() == kFileFormat) {
      auto* version = o.if_contains("version");
      if (!version || !version->is_int64() || version->as_int64() != kFileVersion)
        throw http::badRequest("Cette version du fichier de journal n'est pas prise en charge.");
      auto* entries = o.if_contains("entries");
      if (entries && entries->is_array()) return entries->as_array();
    }
  }
  throw http::badRequest("Fichier de journal non reconnu : un export JSON du journal ou une liste d'entrées est attendu.");
}

// What the PDF shows, read on the request thread in one snapshot.
exports::JournalPdfInput pdfInput(Context& ctx, bool official) {
  auto& db = ctx.db();
  int64_t account = ctx.accountId();
  exports::JournalPdfInput in;
  // Entries and settings are read in one snapshot so they come from the same state; without a
  // settings row the project fields stay empty.
  db.snapshot([&] {
    in.entries = store::listJournal(db, account, store::JournalOrder::OldestFirst);
    if (auto s = store::loadProjectSettings(db, account)) {
      in.projectName = s->projectName;
      in.candidateName = s->candidateName;
      in.startDate = s->startDate;
      in.endDate = s->endDate;
      in.workingHoursJson = s->workingHoursJson;
    }
  });
  // Checked before the time is taken and, in the routes, before an export slot is reserved.
  if (in.entries.empty()) throw http::badRequest("Le journal est vide, rien à exporter.");
  // The moment uses the server's local time zone as day.month.year à hour:minute; with the
  // two-byte "à" it needs 20 bytes, within the 32 of the buffer.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char moment[32];
  std::strftime(moment, sizeof moment, "%d.%m.%Y à %H:%M", &local);
  in.exportedAt = moment;
  in.official = official;
  return in;
}

}  // namespace

void registerJournalRoutes(http::Router& router) {
  using http::Access;

  // Newest first for the page, each with id and moments.
  router.add("GET", "/api/journal", Access::Account, [](Context& ctx) {
    json::array out;
    for (const auto& e : store::listJournal(ctx.db(), ctx.accountId(), store::JournalOrder::NewestFirst))
      out.push_back(journalEntryJson(e, e.id, true));
    return http::Response::json(200, out);
  });

  router.add("POST", "/api/journal", Access::Account, [](Context& ctx) {
    auto e = readJournalEntry(parseObject(ctx.req));
    auto& db = ctx.db();
    // The body is fully checked by readJournalEntry before the transaction opens, so a refused
    // body never reaches the store.
    db.transaction([&] { store::insertJournalEntry(db, ctx.accountId(), e); });
    return entryResponse(201, e);
  });

  router.add("PUT", "/api/journal/{id}", Access::Account, [](Context& ctx) {
    auto body = parseObject(ctx.req);
    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // Reading, applying the fields (with false, unlike the true used for new entries) and updating
    // run in one transaction; an entry of another account or a missing id gives 404.
    auto e = db.transaction([&] {
      auto stored = store::findJournalEntry(db, account, pathId(ctx));
      if (!stored) throw http::notFound("Entrée introuvable.");
      domain::applyJournalFields(*stored, body, false);
      store::updateJournalEntry(db, account, *stored);
      return *stored;
    });
    return entryResponse(200, e);
  });

  router.add("DELETE", "/api/journal/{id}", Access::Account, [](Context& ctx) {
    auto& db = ctx.db();
    // False when no entry with this id belongs to the account, which becomes 404.
    bool deleted = db.transaction([&] { return store::deleteJournalEntry(db, ctx.accountId(), pathId(ctx)); });
    if (!deleted) throw http::notFound("Entrée introuvable.");
    return http::Response::noContent();
  });

  router.add("GET", "/api/journal/export-json", Access::Account, [](Context& ctx) {
    json::array entries;
    // Oldest first, without id or moments: the same fields readJournalEntry reads, so an exported
    // file can be imported again.
    for (const auto& e : store::listJournal(ctx.db(), ctx.accountId(), store::JournalOrder::OldestFirst))
      entries.push_back(journalEntryJson(e, std::nullopt, false));
    std::string now = store::nowIso();
    auto response = http::Response::json(200, json::object{{"format", kFileFormat},
                                                           {"version", kFileVersion},
                                                           {"exportedAt", now},
                                                           {"entries", std::move(entries)}});
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Content-Disposition", "attachment; filename=\"TPI_Journal_" + pdf::todayIso() + ".json\"");
    return response;
  });

  // This route sets its own body limit and parses the body itself, because an import body may be
  // an array as well as an object; the depth cap matches parseObject.
  router.add("POST", "/api/journal/import-json", Access::Account, kMaxImportBytes, [](Context& ctx) {
    boost::system::error_code ec;
    json::parse_options options;
    options.max_depth = 64;
    json::value body = json::parse(ctx.req.body, ec, {}, options);
    if (ec) throw http::badRequest("Le corps de la requête n'est pas un JSON valide.");
    const auto& list = importedList(body);
    // An empty list is refused rather than answered with zero counts.
    if (list.empty()) throw http::badRequest("Aucune entrée à importer.");
    if (list.size() > kMaxImportedEntries) throw http::badRequest("Trop d'entrées : 5 000 au plus par import.");

    // Every entry is checked before anything is written.
    std::vector<domain::JournalEntry> entries;
    entries.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      // Numbered from 1 for the user: the third element is reported as "Entrée 3 : ".
      std::string where = "Entrée " + std::to_string(i + 1) + " : ";
      if (!list[i].is_object()) throw http::badRequest(where + "une entrée doit être un objet JSON.");
      try {
        // Only HttpError gets the position prefix; any other exception passes through unchanged.
        entries.push_back(readJournalEntry(list[i].as_object()));
      } catch (const http::HttpError& e) {
        throw http::badRequest(where + e.what());
      }
    }

    auto& db = ctx.db();
    int64_t account = ctx.accountId();
    // Entries already in the journal before this import are skipped, so importing a file twice
    // does not double the journal; equal entries within the file are all kept.
    auto counts = db.transaction([&] {
      std::unordered_set<std::string> stored;
      // The keys come from entries stored before this loop and the set is never extended with
      // inserted ones, which is how duplicates inside the file all get inserted.
      for (const auto& e : store::listJournal(db, account, store::JournalOrder::Creation)) stored.insert(domain::journalWorkKey(e));
      int64_t imported = 0, skipped = 0;
      // Each entry is copied, so the insert works on the copy and the checked list is left as it
      // was.
      for (auto e : entries) {
        if (stored.count(domain::journalWorkKey(e))) {
          ++skipped;
          continue;
        }
        store::insertJournalEntry(db, account, e);
        ++imported;
      }
      // The counts leave the transaction as a pair: first imported, second skipped.
      return std::pair{imported, skipped};
    });
    return http::Response::json(200, json::object{{"imported", counts.first}, {"skipped", counts.second}});
  });

  router.add("GET", "/api/journal/export-pdf", Access::Account, [](Context& ctx) {
    // The journal is read before a slot is reserved, so an empty journal is refused without taking
    // a slot; the input is then moved into the rendering task.
    auto input = pdfInput(ctx, false);
    auto slot = pdf::reserveExport();
    return pdf::pdfAnswer(
        std::move(slot), [input = std::move(input)] { return exports::renderJournalPdf(input); },
        "TPI_Journal_" + pdf::todayIso() + ".pdf", "Impossible de créer l'export standard.");
  });

  router.add("GET", "/api/journal/export-timestamped-pdf", Access::Account, [](Context& ctx) {
    const auto& config = ctx.config();
    // Copied out of the configuration and captured by value, because the rendering task uses it on
    // another thread.
    tsa::Settings authority{config.tsaUrl, config.tsaTimeoutSeconds, config.tsaCaFile};
    // Without an authority there is no official export: nothing is made.
    if (authority.url.empty())
      throw exports::stampFailureError(tsa::StampError(tsa::Failure::NotConfigured, "TSA_URL absent"));
    // The authority check comes before any read of the store, so a missing URL fails without
    // touching the journal.
    auto input = pdfInput(ctx, true);
    auto slot = pdf::reserveExport();
    // Drawing and the wait on the authority both run on the export thread.
    return pdf::pdfAnswer(
        std::move(slot),
        [input = std::move(input), authority] {
          // The plain PDF is drawn first and then stamped; a StampError from stamping is mapped
          // through stampFailureError.
          std::string file = exports::renderJournalPdf(input);
          try {
            return exports::timestampPdf(file, authority);
          } catch (const tsa::StampError& e) {
            throw exports::stampFailureError(e);
          }
        },
        "TPI_Journal_" + pdf::todayIso() + "_horodate.pdf", "Impossible de créer l'export officiel.");
  });
}

}  // namespace orvane::api
