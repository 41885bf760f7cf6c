/*
 * Builds the journal report from the entries and the working day of the settings, then writes it
 * as a PDF. Blocks are placed one after another through a Flow that holds the current vertical
 * position across pages. The header comes first, each day's heading is followed by its entries,
 * and the totals close the content before finish produces the file. Each helper measures its text
 * with doc.text, then either places it through the flow or draws it at the flow's current y.
 */
#include "export/journal_pdf.hpp"

#include "domain/journal_report.hpp"
#include "export/pdf_document.hpp"

#include <algorithm>

namespace orvane::exports {

namespace {

namespace colors = pdf::colors;
constexpr pdf::Color kOver = pdf::Color::hex(0xB45309);   // amber 700
constexpr pdf::Color kWithin = pdf::Color::hex(0x047857); // emerald 700
constexpr double kIndent = 10;

// The colour of each text's label, as on the journal page.
pdf::Color noteColor(const std::string& label) {
  if (label == "Points de vigilance") return pdf::Color::hex(0xB45309);
  if (label == "Problèmes rencontrés") return pdf::Color::hex(0xB91C1C);
  if (label == "Solutions apportées") return pdf::Color::hex(0x047857);
  if (label == "Prochaines étapes") return pdf::Color::hex(0x1D4ED8);
  return pdf::Color::hex(0x6D28D9);
}

std::string orDash(const std::string& s) { return s.empty() ? "—" : s; }

void header(pdf::Document& doc, pdf::Flow& flow, const JournalPdfInput& in, const domain::JournalReport& report) {
  double w = doc.contentWidth();
  flow.place(doc.text("Journal de travail", w, {.size = 18, .bold = true}));
  flow.place(doc.text(in.official ? "Export officiel horodaté" : "Export standard", w,
                      {.size = 10, .color = colors::muted}));
  flow.skip(6);
  // The period shows a single dash when neither date is set; otherwise each side goes through
  // orDash.
  std::string period = in.startDate.empty() && in.endDate.empty()
                           ? "—"
                           : orDash(pdf::dottedDate(in.startDate)) + " – " + orDash(pdf::dottedDate(in.endDate));
  for (const std::string& line : {"Projet : " + orDash(in.projectName), "Candidat : " + orDash(in.candidateName),
                                  "Période : " + period, "Exporté le " + in.exportedAt})
    flow.place(doc.text(line, w, {.size = 9.5}));
  flow.skip(4);
  // The count is singular for 0 and 1, and plural from 2.
  flow.place(doc.text(std::to_string(report.entryCount) + (report.entryCount > 1 ? " entrées" : " entrée") +
                          " · temps cumulé " + report.totalHours,
                      w, {.size = 9.5, .bold = true}));
  flow.skip(6);
  doc.line(doc.left(), flow.y(), doc.right(), flow.y(), colors::border, 0.8);
  flow.skip(8);
}

void day(pdf::Document& doc, pdf::Flow& flow, const domain::JournalReportDay& d) {
  double w = doc.contentWidth();
  // Heading and total share one row: the heading gets 62 % of the width and the right-aligned
  // total the other 38 %, and the flow then moves down by the taller of the two.
  auto title = doc.text(d.heading, w * 0.62, {.size = 11.5, .bold = true});
  auto total = doc.text(d.total, w * 0.38, {.size = 10, .bold = true, .color = d.over ? kOver : kWithin,
                                            .align = pdf::Align::Right});
  double height = std::max(title.height(), total.height());
  // A day's heading never ends a page alone.
  flow.keep(height + 40);
  doc.draw(title, doc.left(), flow.y());
  doc.draw(total, doc.left() + w * 0.62, flow.y());
  flow.skip(height + 2);
  // The rule under a day takes the over colour when the day's time passes the maximum.
  doc.line(doc.left(), flow.y(), doc.right(), flow.y(), d.over ? kOver : colors::border, 0.6);
  flow.skip(5);
}

void entry(pdf::Document& doc, pdf::Flow& flow, const domain::JournalReportEntry& e) {
  double w = doc.contentWidth() - kIndent;
  std::string meta;
  // Empty parts are skipped and the rest are joined with " · ": a range, a duration, no phase and
  // a visa without a date give "range · duration · Visa".
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    if (!meta.empty()) meta += " · ";
    meta += part;
  };
  add(e.timeRange);
  add(e.duration);
  add(e.phase);
  if (e.visa) add(e.visaDate ? "Visa du " + pdf::dottedDate(*e.visaDate) : "Visa");
  auto metaBlock = doc.text(meta, w, {.size = 9, .bold = true});
  auto summary = doc.text(e.summary, w, {.size = 9.5});
  // The meta line is kept with at most 24 points of its summary, so a long summary does not need
  // its whole height to fit alongside it.
  flow.keep(metaBlock.height() + std::min(summary.height(), 24.0));
  flow.place(metaBlock, kIndent);
  flow.skip(1.5);
  flow.paragraph(summary, kIndent);
  for (const auto& [label, text] : e.notes) {
    flow.skip(3);
    // Notes sit one indent deeper than the entry, and their width is reduced by that indent again.
    auto labelBlock = doc.text(label, w - kIndent, {.size = 8.5, .bold = true, .color = noteColor(label)});
    auto body = doc.text(text, w - kIndent, {.size = 9});
    flow.keep(labelBlock.height() + std::min(body.height(), 22.0));
    flow.place(labelBlock, 2 * kIndent);
    flow.paragraph(body, 2 * kIndent);
  }
  flow.skip(9);
}

void totals(pdf::Document& doc, pdf::Flow& flow, const domain::JournalReport& report) {
  double w = doc.contentWidth();
  // 80 points are kept for the rule, the "Totaux" heading and its four lines.
  flow.keep(80);
  flow.skip(4);
  doc.line(doc.left(), flow.y(), doc.right(), flow.y(), colors::border, 0.8);
  flow.skip(6);
  flow.place(doc.text("Totaux", w, {.size = 11.5, .bold = true}));
  flow.skip(2);
  for (const std::string& line :
       {"Entrées : " + std::to_string(report.entryCount), "Temps total : " + report.totalHours,
        "Jours renseignés : " + std::to_string(report.days.size()),
        "Jours au-delà du maximum : " + std::to_string(report.daysOver)})
    flow.place(doc.text(line, w, {.size = 9.5}));
}

}  // namespace

std::string renderJournalPdf(const JournalPdfInput& in) {
  // The report groups and totals the entries against the parsed working day; a workingHoursJson
  // that does not read falls back to the default day.
  auto report = domain::buildJournalReport(in.entries, domain::buildWorkdayBounds(in.workingHoursJson));
  pdf::Document doc(pdf::Orientation::Portrait);
  pdf::Flow flow(doc);
  header(doc, flow, in, report);
  for (const auto& d : report.days) {
    day(doc, flow, d);
    for (const auto& e : d.entries) entry(doc, flow, e);
  }
  totals(doc, flow, report);
  // finish is called last, after all content is placed; its title differs for the official export.
  return doc.finish(in.official ? "Journal de travail — export officiel" : "Journal de travail");
}

}  // namespace orvane::exports
