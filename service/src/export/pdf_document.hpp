#pragma once
// The PDF layer shared by the service's exports (Kanban board, risk register, work journal):
// A4 pages drawn with cairo, text laid out by pango in DejaVu Sans (found through fontconfig).
//
// Typical use:
//
//   pdf::Document doc(pdf::Orientation::Landscape);
//   pdf::Flow flow(doc);                                   // a cursor going down the pages
//   flow.place(doc.text("Analyse de risques", doc.contentWidth(), {.size = 18, .bold = true}));
//   pdf::Table table(flow, columns, headerRows);           // draws the header at the cursor
//   for (...) table.addRow(cells);                         // rows never split across pages
//   std::string file = doc.finish("Analyse de risques");   // footers "Page n / N", the bytes
//
// - User text is always plain text (pango_layout_set_text, never markup): a title
//   "<b>R&D</b>" prints exactly as typed. Lines wrap between words, and inside a word that is
//   wider than the column; line breaks in the text are kept.
// - Nothing is cut off. A table row goes whole to the next page (header repeated) when it does
//   not fit; only a row taller than a whole page continues over the next pages, between lines.
//   Flow::paragraph does the same for long free text.
// - Pages are recorded while the layout runs and drawn by finish(), which is how each footer
//   knows the number of pages. The file is built in memory (no temporary file); finish()
//   throws PdfError when cairo reports any failure, so a caller never sends half a file.
// - A Document belongs to the thread that made it: pango's font map is per thread. Fonts are
//   looked up when a thread makes its first document, never at the service's start.
// - Exports run off the request threads through export/pdf_jobs.hpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvane::pdf {

// "2026-03-02" as the exports print dates: "02.03.2026". Anything else comes back unchanged.
std::string dottedDate(std::string_view isoDate);
// Today on this machine's calendar, "yyyy-MM-dd": the date in export file names and headings.
std::string todayIso();

// Distances are in PDF points (1/72 inch).
constexpr double mm(double millimetres) { return millimetres * 72.0 / 25.4; }

struct Color {
  double r = 0, g = 0, b = 0;
  // From 0xRRGGBB.
  static constexpr Color hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  }
};

namespace colors {
inline constexpr Color black = Color::hex(0x000000);
inline constexpr Color white = Color::hex(0xFFFFFF);
inline constexpr Color text = Color::hex(0x1E293B);       // slate 800
inline constexpr Color muted = Color::hex(0x64748B);      // slate 500
inline constexpr Color border = Color::hex(0xCBD5E1);     // slate 300
inline constexpr Color headerFill = Color::hex(0xF1F5F9); // slate 100
}  // namespace colors

enum class Orientation { Portrait, Landscape };
enum class Align { Left, Center, Right };

struct TextStyle {
  double size = 9;  // points
  bool bold = false;
  Color color = colors::text;
  Align align = Align::Left;
};

class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LayoutRef;

// A piece of text laid out at a fixed width, ready to be drawn (any number of times).
class TextBlock {
 public:
  double width() const { return width_; }
  double height() const { return height_; }
  // Distance from the block's top to the bottom of each line: where it may be cut.
  const std::vector<double>& lineBottoms() const;

 private:
  friend class Document;
  std::shared_ptr<LayoutRef> layout_;
  Color color_;
  double width_ = 0, height_ = 0;
  mutable std::vector<double> lineBottoms_;
};

class Document {
 public:
  explicit Document(Orientation orientation, double margin = mm(12));
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  double pageWidth() const;
  double pageHeight() const;
  // The area content is drawn in: inside the margins, above the footer's band.
  double left() const;
  double top() const;
  double right() const;
  double bottom() const;
  double contentWidth() const { return right() - left(); }
  double contentHeight() const { return bottom() - top(); }

  // Lays out plain text at `width`. Invalid UTF-8 is replaced, never passed on.
  TextBlock text(std::string_view utf8, double width, const TextStyle& style = {});

  // Drawing goes to the current page; the document starts with one.
  void newPage();
  size_t pageCount() const;

  void draw(const TextBlock& block, double x, double y);
  // The lines of `block` between the distances `from` and `to` from its top (line bottoms),
  // drawn with the first of them at y.
  void drawSlice(const TextBlock& block, double x, double y, double from, double to);
  void fillRect(double x, double y, double width, double height, Color color);
  void strokeRect(double x, double y, double width, double height, Color color, double lineWidth = 0.5);
  void line(double x1, double y1, double x2, double y2, Color color, double lineWidth = 0.5);

  // Draws every page with the footer "Page n / N" and returns the PDF file. Once only.
  std::string finish(const std::string& title);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A cursor going down the content area, page after page.
class Flow {
 public:
  explicit Flow(Document& doc);

  Document& document() { return doc_; }
  double y() const { return y_; }
  double spaceLeft() const;
  bool atPageTop() const;

  void newPage();
  // Starts a new page unless `height` fits below the cursor (or the cursor is at a page's top
  // already, where waiting would not help).
  void keep(double height);
  void skip(double height) { y_ += height; }
  // Draws a short block (a heading) at `indent` from the left edge and moves below it.
  void place(const TextBlock& block, double indent = 0);
  // Draws free text that may run over several pages, cut only between lines.
  void paragraph(const TextBlock& block, double indent = 0);

 private:
  Document& doc_;
  double y_;
};

struct TableColumn {
  double width;  // points
  Align align = Align::Left;
};

struct TableCell {
  std::string text;
  std::optional<Color> fill{};       // background
  std::optional<Color> textColor{};  // else the table's
  bool bold = false;
  std::optional<Align> align{};      // else the column's
};

// A header cell covering `span` columns.
struct HeaderCell {
  std::string text;
  int span = 1;
  std::optional<Color> fill{};  // else the table's header fill
};

struct TableStyle {
  double fontSize = 7.5;
  double padding = 3;
  Color textColor = colors::text;
  Color headerFill = colors::headerFill;
  Color border = colors::border;
};

// A table drawn down the flow from the left edge: rows never split (unless a single row is
// taller than a page), the header rows repeated at the top of every page it reaches.
class Table {
 public:
  Table(Flow& flow, std::vector<TableColumn> columns, std::vector<std::vector<HeaderCell>> header,
        TableStyle style = {});

  // One cell per column.
  void addRow(const std::vector<TableCell>& cells);
  double width() const;

 private:
  struct HeaderBlock {
    TextBlock text;
    double x, width;
    Color fill;
  };
  void drawHeader();
  void breakPage();

  TextBlock cellText(size_t column, const TableCell& cell);

  Flow& flow_;
  std::vector<TableColumn> columns_;
  // Short cell texts repeat down a column (a category, a rating): each is laid out once.
  std::unordered_map<std::string, TextBlock> repeated_;
  std::vector<std::vector<HeaderBlock>> header_;
  std::vector<double> headerHeights_;
  double headerHeight_ = 0;
  TableStyle style_;
};

}  // namespace orvane::pdf
