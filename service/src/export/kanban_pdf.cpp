/*
 * Draws the task board as a landscape PDF with four status columns. Tasks are grouped by status,
 * sorted by order and measured into cards first. A second pass gives each card a page and a y
 * within its own column, independently of the other columns, and the page count is the one the
 * longest column needs. A last pass draws the pages one by one: the title block on the first page
 * only, every column's heading on every page, then the cards assigned to that page. A task whose
 * status matches no column is not drawn.
 */
#include "export/kanban_pdf.hpp"

#include "export/pdf_document.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace orvane::pdf {

namespace {

struct ColumnInfo {
  const char* status;
  const char* heading;
  Color marker;
};

// The board's columns, in its order.
const std::array<ColumnInfo, 4> kColumns{{
    {"todo", "À faire", Color::hex(0x94A3B8)},
    {"in_progress", "En cours", Color::hex(0x4F46E5)},
    {"blocked", "Bloqué", Color::hex(0xD97706)},
    {"done", "Terminé", Color::hex(0x059669)},
}};

struct PriorityInfo {
  const char* key;
  const char* label;
  Color color;
};

const std::array<PriorityInfo, 4> kPriorities{{
    {"low", "Basse", Color::hex(0x64748B)},
    {"medium", "Moyenne", Color::hex(0x2563EB)},
    {"high", "Haute", Color::hex(0xEA580C)},
    {"critical", "Critique", Color::hex(0xDC2626)},
}};

const PriorityInfo& priorityOf(const std::string& key) {
  for (const auto& p : kPriorities)
    if (key == p.key) return p;
  // An unknown priority takes the "medium" entry.
  return kPriorities[1];
}

constexpr Color kNoteColor = Color::hex(0xB45309);
constexpr double kColumnGap = 8;
constexpr double kCardGap = 6;
constexpr double kCardPadding = 6;
constexpr double kStrip = 3;

// A title is one line of the form: its line breaks and tabs become spaces, which also keeps
// every card shorter than a page (titles are at most 500 bytes).
std::string oneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

// The plural is used only above 1: 1 gives "dépendance", 2 gives "dépendances".
std::string plural(int n, const char* word) { return std::string(word) + (n > 1 ? "s" : ""); }

// One task's card: its measured text blocks and total height, set while the columns are built, and
// the page and top y given by the pagination pass. `task` points into board.tasks.
struct Card {
  const KanbanTask* task;
  TextBlock title, section, priority, dates;
  std::optional<TextBlock> note;
  double height = 0;
  size_t page = 0;
  double y = 0;
};

}  // namespace

// Counts, for each task not done, its distinct dependencies that are also not done; a link naming
// a task absent from the board is ignored. Task 5 waiting on tasks 7 and 8, with 8 done, counts 1.
std::unordered_map<int64_t, int> unfinishedDependencies(const KanbanBoard& board) {
  std::unordered_map<int64_t, const KanbanTask*> byId;
  for (const auto& t : board.tasks) byId[t.id] = &t;
  std::unordered_map<int64_t, int> counts;
  std::unordered_set<uint64_t> seen;  // a link stored twice counts once
  for (const auto& link : board.links) {
    auto task = byId.find(link.taskId);
    auto awaited = byId.find(link.dependsOnTaskId);
    if (task == byId.end() || awaited == byId.end()) continue;
    if (task->second->status == "done" || awaited->second->status == "done") continue;
    // Both ids are packed into one 64-bit key so that a repeated link is skipped.
    if (!seen.insert((static_cast<uint64_t>(link.taskId) << 32) ^ static_cast<uint64_t>(link.dependsOnTaskId)).second)
      continue;
    ++counts[link.taskId];
  }
  return counts;
}

std::string renderKanbanPdf(const KanbanBoard& board) {
  Document doc(Orientation::Landscape);
  // The four columns share the content width less three gaps; `inner` is the text width in a card,
  // to the right of its strip and inside both paddings.
  const double columnWidth = (doc.contentWidth() - kColumnGap * (kColumns.size() - 1)) / kColumns.size();
  const double inner = columnWidth - 2 * kCardPadding - kStrip;
  const auto waiting = unfinishedDependencies(board);

  // The heading block of the first page.
  std::vector<TextBlock> heading;
  heading.push_back(doc.text("Board Kanban", doc.contentWidth(), {18, true}));
  if (board.projectName && !board.projectName->empty())
    heading.push_back(doc.text(oneLine(*board.projectName), doc.contentWidth(), {11, true}));
  heading.push_back(doc.text("Exporté le " + dottedDate(board.exportDate), doc.contentWidth(), {9, false, colors::muted}));
  double firstTop = doc.top();
  // Cards on the first page start below the title block: each block's height plus 2, then 10 more.
  for (const auto& b : heading) firstTop += b.height() + 2;
  firstTop += 10;

  // Section names and priority labels repeat from card to card: each is laid out once.
  std::unordered_map<std::string, TextBlock> repeated;
  auto once = [&](const char* kind, const std::string& text, const TextStyle& style) {
    // The kind prefix keeps a section and a priority with the same text apart.
    auto [it, added] = repeated.try_emplace(kind + text);
    if (added) it->second = doc.text(text, inner, style);
    return it->second;
  };

  // Cards of each column, in `order` (the planning order breaks ties).
  std::array<std::vector<Card>, kColumns.size()> columns;
  for (size_t c = 0; c < kColumns.size(); ++c) {
    std::vector<const KanbanTask*> tasks;
    for (const auto& t : board.tasks)
      if (t.status == kColumns[c].status) tasks.push_back(&t);
    std::stable_sort(tasks.begin(), tasks.end(), [](auto* a, auto* b) { return a->order < b->order; });
    for (const auto* t : tasks) {
      const auto& priority = priorityOf(t->priority);
      Card card{t,
                doc.text(oneLine(t->title), inner, {9, true}),
                once("s", t->sectionName ? oneLine(*t->sectionName) : "Sans section", {7.5, false, colors::muted}),
                once("p", priority.label, {7.5, true, priority.color}),
                doc.text(dottedDate(t->startDate) + " – " + dottedDate(t->endDate), inner,
                         {7.5, false, colors::muted, Align::Right}),
                std::nullopt};
      // Only tasks with a count get the note line, for example "2 dépendances non terminées".
      if (auto w = waiting.find(t->id); w != waiting.end())
        card.note = doc.text(std::to_string(w->second) + " " + plural(w->second, "dépendance") + " " +
                                 plural(w->second, "non terminée"),
                             inner, {7.5, false, kNoteColor});
      // The height adds up the same steps the drawing pass takes: both paddings, the title, the
      // section, the taller of priority and dates on their shared row, and the note when there is
      // one.
      card.height = 2 * kCardPadding + card.title.height() + 2 + card.section.height() + 2 +
                    std::max(card.priority.height(), card.dates.height()) +
                    (card.note ? 2 + card.note->height() : 0);
      columns[c].push_back(std::move(card));
    }
  }

  // Column headings: the same on every page, "(suite)" once a column goes on.
  auto headingText = [&](size_t c, bool continued) {
    return std::string(kColumns[c].heading) + " (" + std::to_string(columns[c].size()) + ")" +
           (continued ? " — suite" : "");
  };
  // One heading height, measured on the first column's text, serves every column on every page.
  const double headingHeight = doc.text(headingText(0, false), columnWidth, {10, true}).height() + 10;
  auto cardsTop = [&](size_t page) { return (page == 0 ? firstTop : doc.top()) + headingHeight + 6; };

  // Each column flows down its lane, page after page.
  size_t pages = 1;
  for (auto& column : columns) {
    size_t page = 0;
    double y = cardsTop(0);
    for (auto& card : column) {
      // A card moves to the next page only when it passes the bottom and is not the first on its
      // page, so a card taller than the space left is still placed instead of being pushed on page
      // after page.
      if (y + card.height > doc.bottom() && y > cardsTop(page) + 0.01) {
        ++page;
        y = cardsTop(page);
      }
      card.page = page;
      card.y = y;
      y += card.height + kCardGap;
    }
    pages = std::max(pages, page + 1);
  }

  for (size_t p = 0; p < pages; ++p) {
    if (p > 0) doc.newPage();
    double y = doc.top();
    if (p == 0)
      for (const auto& b : heading) {
        doc.draw(b, doc.left(), y);
        y += b.height() + 2;
      }
    const double headingY = p == 0 ? firstTop : doc.top();
    for (size_t c = 0; c < kColumns.size(); ++c) {
      const double x = doc.left() + c * (columnWidth + kColumnGap);
      // A column is marked as continued on a later page when any of its cards sit on an earlier
      // page, even if none of its cards is left for this page.
      bool continued = p > 0 && std::any_of(columns[c].begin(), columns[c].end(), [&](const Card& k) { return k.page < p; });
      doc.fillRect(x, headingY, columnWidth, headingHeight, colors::headerFill);
      doc.fillRect(x, headingY, 4, headingHeight, kColumns[c].marker);
      doc.draw(doc.text(headingText(c, continued), columnWidth - 16, {10, true}), x + 10, headingY + 5);
      // The empty-column text appears on the first page only.
      if (p == 0 && columns[c].empty())
        doc.draw(doc.text("Aucune tâche", columnWidth - 16, {8, false, colors::muted}), x + 10,
                 cardsTop(0) + kCardPadding);
      for (const auto& card : columns[c]) {
        if (card.page != p) continue;
        const auto& priority = priorityOf(card.task->priority);
        doc.strokeRect(x, card.y, columnWidth, card.height, colors::border);
        // The card's left strip takes the priority's colour.
        doc.fillRect(x, card.y, kStrip, card.height, priority.color);
        double tx = x + kStrip + kCardPadding, ty = card.y + kCardPadding;
        doc.draw(card.title, tx, ty);
        ty += card.title.height() + 2;
        doc.draw(card.section, tx, ty);
        ty += card.section.height() + 2;
        doc.draw(card.priority, tx, ty);
        // Priority and dates share one row: the dates block spans the same width and is
        // right-aligned.
        doc.draw(card.dates, tx, ty);
        ty += std::max(card.priority.height(), card.dates.height());
        if (card.note) doc.draw(*card.note, tx, ty + 2);
      }
    }
  }
  return doc.finish("Board Kanban");
}

}  // namespace orvane::pdf
