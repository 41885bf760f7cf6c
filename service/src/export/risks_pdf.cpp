/*
 * Builds the risk register PDF in one Document and one Flow: a title block, a table with one row
 * per risk, then the level matrix. levelColors is shared by the table's level cells and the
 * matrix, so a level has the same fill and text colour in both. Table and Flow draw as rows and
 * texts are placed, so the order of calls is the order on the page; doc.finish returns the file.
 */
#include "export/risks_pdf.hpp"

#include "domain/risk_register.hpp"
#include "export/pdf_document.hpp"

namespace orvane::pdf {

namespace {

struct LevelColors {
  Color fill, text;
};

// Medium, High and Extreme have their own pair; every other level, Low included, takes the
// default.
LevelColors levelColors(domain::RiskLevel level) {
  switch (level) {
    case domain::RiskLevel::Medium: return {Color::hex(0xFDE68A), Color::hex(0x92400E)};
    case domain::RiskLevel::High: return {Color::hex(0xF97316), colors::white};
    case domain::RiskLevel::Extreme: return {Color::hex(0xDC2626), colors::white};
    default: return {Color::hex(0x10B981), colors::white};
  }
}

// Derives the level from the two ratings as text and gives a centred bold cell with its label and
// colours, used for both the before and after level columns.
TableCell levelCell(const std::string& severity, const std::string& likelihood) {
  auto level = domain::riskLevel(severity, likelihood);
  auto c = levelColors(level);
  return {domain::riskLevelLabel(level), c.fill, c.text, true, Align::Center};
}

constexpr Color kBeforeTint = Color::hex(0xFFEDD5);  // orange
constexpr Color kAfterTint = Color::hex(0xD1FAE5);   // emerald

void drawMatrix(Document& doc, Flow& flow) {
  auto title = doc.text("Matrice d'évaluation des risques", doc.contentWidth(), {12, true});
  auto legend = doc.text("L = Bas     M = Moyen     H = Élevé     E = Critique", doc.contentWidth(), {8, false, colors::muted});
  // The matrix stays in one piece: its title, four rows and the legend.
  flow.skip(14);
  // Reserves the block's height before the title is placed: the two 6s are the skips around the
  // table, and 5 × 20 is a fixed estimate of its rows that does not follow the size of
  // kRiskLikelihoods.
  flow.keep(title.height() + 6 + 5 * 20 + 6 + legend.height());
  flow.place(title);
  flow.skip(6);
  std::vector<TableColumn> columns{{130}};
  std::vector<HeaderCell> header{{"Probabilité ↓ / Gravité →"}};
  for (const char* s : domain::kRiskSeverities) {
    columns.push_back({80, Align::Center});
    header.push_back({s});
  }
  TableStyle style;
  style.fontSize = 8;
  style.padding = 5;
  Table matrix(flow, columns, {header}, style);
  // Walks kRiskLikelihoods from its last entry to its first, so the last entry is the top row;
  // each row starts with the likelihood in bold, then one letter per severity.
  for (int l = static_cast<int>(domain::kRiskLikelihoods.size()) - 1; l >= 0; --l) {
    const char* likelihood = domain::kRiskLikelihoods[static_cast<size_t>(l)];
    std::vector<TableCell> row{{likelihood, std::nullopt, std::nullopt, true}};
    for (const char* severity : domain::kRiskSeverities) {
      auto level = domain::riskLevel(severity, likelihood);
      auto c = levelColors(level);
      row.push_back({std::string(1, domain::riskLevelLetter(level)), c.fill, c.text, true});
    }
    matrix.addRow(row);
  }
  flow.skip(6);
  flow.place(legend);
}

}  // namespace

std::string renderRisksPdf(const RiskRegister& reg) {
  Document doc(Orientation::Landscape);
  Flow flow(doc);
  flow.place(doc.text("Analyse de risques", doc.contentWidth(), {18, true}));
  flow.skip(2);
  if (reg.projectName && !reg.projectName->empty()) {
    flow.place(doc.text(*reg.projectName, doc.contentWidth(), {11, true}));
    flow.skip(2);
  }
  flow.place(doc.text("Exporté le " + dottedDate(reg.exportDate), doc.contentWidth(), {9, false, colors::muted}));
  flow.skip(10);

  // Widths in proportion, filling the page: the number, category and rating columns fit their
  // longest word ("R-1000", "Organisationnel", "Probabilité").
  const double widths[] = {32, 60, 68, 140, 52, 57, 44, 140, 52, 57, 44, 52};
  // The widths sum to 798, and each column gets its share of the content width: the ID column
  // 32/798 of it, the description and strategy columns 140/798 each. Only the first and last
  // columns are centred.
  double sum = 0;
  for (double w : widths) sum += w;
  std::vector<TableColumn> columns;
  for (size_t i = 0; i < std::size(widths); ++i)
    columns.push_back({widths[i] * doc.contentWidth() / sum, i == 0 || i == 11 ? Align::Center : Align::Left});
  // The group spans 4 + 3 + 5 add up to the twelve columns.
  std::vector<std::vector<HeaderCell>> header{
      {{"Identification du risque", 4}, {"Avant atténuation", 3, kBeforeTint}, {"Après atténuation", 5, kAfterTint}},
      {{"ID"},
       {"Titre du risque"},
       {"Catégorie"},
       {"Description"},
       {"Gravité (Avant)", 1, kBeforeTint},
       {"Probabilité (Avant)", 1, kBeforeTint},
       {"Niveau (Avant)", 1, kBeforeTint},
       {"Stratégie d'atténuation", 1, kAfterTint},
       {"Gravité (Après)", 1, kAfterTint},
       {"Probabilité (Après)", 1, kAfterTint},
       {"Niveau (Après)", 1, kAfterTint},
       {"Continuer?", 1, kAfterTint}},
  };
  TableStyle style;
  style.fontSize = 7;
  Table table(flow, columns, header, style);
  for (const auto& r : reg.risks) {
    // Only the exact text "Oui" gets the first text colour in the last column; any other value,
    // empty included, gets the second.
    bool goesOn = r.canContinue == "Oui";
    table.addRow({
        {r.riskNumber ? domain::riskNumberText(*r.riskNumber) : "-"},
        {r.title, std::nullopt, std::nullopt, true},
        {r.category},
        {r.description.value_or("")},
        {r.beforeSeverity},
        {r.beforeLikelihood},
        levelCell(r.beforeSeverity, r.beforeLikelihood),
        {r.mitigationStrategy.value_or("")},
        {r.afterSeverity},
        {r.afterLikelihood},
        levelCell(r.afterSeverity, r.afterLikelihood),
        {r.canContinue, std::nullopt, goesOn ? Color::hex(0x047857) : Color::hex(0xB91C1C), true},
    });
  }
  // An empty register still shows the header rows, then this line; the matrix follows in both
  // cases.
  if (reg.risks.empty()) {
    flow.skip(6);
    flow.place(doc.text("Aucun risque identifié", doc.contentWidth(), {9, false, colors::muted}));
  }
  drawMatrix(doc, flow);
  return doc.finish("Analyse de risques");
}

}  // namespace orvane::pdf
