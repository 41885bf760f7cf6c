/*
 * Builds A4 PDF files in memory with cairo and pango. Document records each drawing call as a
 * closure on its current page and replays the pages only in finish(), so each footer can print the
 * page total; the bytes reach a string through a cairo stream callback. A TextBlock shares one
 * pango layout, so it is measured once and can be drawn from several closures. Flow is a vertical
 * cursor that starts new pages when content does not fit, cutting long text only at line bottoms.
 * Table builds on Flow and repeats its header rows after each break. After finish() succeeds,
 * add() and newPage() throw PdfError.
 */
#include "export/pdf_document.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <utility>

namespace orvane::pdf {

namespace {

// mm(210) and mm(297) in points: 210 · 72 / 25.4 ≈ 595.28.
constexpr double kA4Short = 595.2756;  // 210 mm
constexpr double kA4Long = 841.8898;   // 297 mm
// bottom() lifts the content area by this band, so flowing content stops above the footer that
// finish() draws just over the bottom margin.
constexpr double kFooterBand = 18;     // between the content and the bottom margin
constexpr double kFooterSize = 8;
constexpr const char* kFontFamily = "DejaVu Sans";

// Any alignment other than Center or Right comes out left-aligned.
PangoAlignment pangoAlign(Align a) {
  switch (a) {
    case Align::Center: return PANGO_ALIGN_CENTER;
    case Align::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

// Valid input is copied as is; otherwise g_utf8_make_valid builds a copy with the bad bytes
// replaced, allocated by GLib, which is copied into the std::string and then freed.
std::string validUtf8(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

// Cairo's write callback; closure is the Impl's bytes string. An exception must not cross into
// cairo's C code, so a failed append is reported as CAIRO_STATUS_WRITE_ERROR, which finish() then
// sees as a surface error.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

}  // namespace

// Only the shape is checked (length 10, dashes at 4 and 7), not the digits: "2026-03-02" gives
// "02.03.2026", while "2026-3-2" comes back unchanged.
std::string dottedDate(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return std::string(d);
  return std::string(d.substr(8, 2)) + "." + std::string(d.substr(5, 2)) + "." + std::string(d.substr(0, 4));
}

// localtime_r fills a local tm, so export threads running at once do not share std::localtime's
// static result; 16 bytes hold the 10 characters and the terminator.
std::string todayIso() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

// Owns one reference to a pango layout. TextBlocks share it through shared_ptr, so copies captured
// in page closures keep the layout alive until finish() clears that page; copying is deleted so
// the reference is dropped exactly once.
struct LayoutRef {
  PangoLayout* layout;
  explicit LayoutRef(PangoLayout* l) : layout(l) {}
  ~LayoutRef() { g_object_unref(layout); }
  LayoutRef(const LayoutRef&) = delete;
  LayoutRef& operator=(const LayoutRef&) = delete;
};

const std::vector<double>& TextBlock::lineBottoms() const {
  if (lineBottoms_.empty() && layout_) {
    PangoLayoutIter* it = pango_layout_get_iter(layout_->layout);
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(it, nullptr, &logical);
      lineBottoms_.push_back(static_cast<double>(logical.y + logical.height) / PANGO_SCALE);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
  }
  return lineBottoms_;
}

using PageOp = std::function<void(cairo_t*)>;

struct Document::Impl {
  double width = 0, height = 0, margin = 0;
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoContext* pango = nullptr;
  // Sizes are rounded to tenths of a point for the key, so 7.5 and 7.52 share (75, false). The
  // descriptions are owned here and freed in the destructor.
  std::map<std::pair<int, bool>, PangoFontDescription*> fonts;  // (size in tenths, bold)
  std::vector<std::vector<PageOp>> pages{1};
  bool finished = false;

  // Released in the reverse order of creation: the pango context made from cr, then cr, then the
  // surface.
  ~Impl() {
    for (auto& [key, font] : fonts) pango_font_description_free(font);
    if (pango) g_object_unref(pango);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  PangoFontDescription* font(double size, bool bold) {
    auto key = std::make_pair(static_cast<int>(std::lround(size * 10)), bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFontFamily);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_size(d, static_cast<gint>(std::lround(size * PANGO_SCALE)));
    fonts.emplace(key, d);
    return d;
  }

  // Every drawing call goes through here, onto the last page; once finished, recording more would
  // be lost, so it throws.
  void add(PageOp op) {
    if (finished) throw PdfError("document already finished");
    pages.back().push_back(std::move(op));
  }
};

Document::Document(Orientation orientation, double margin) : impl_(std::make_unique<Impl>()) {
  auto& d = *impl_;
  bool landscape = orientation == Orientation::Landscape;
  d.width = landscape ? kA4Long : kA4Short;
  d.height = landscape ? kA4Short : kA4Long;
  d.margin = margin;
  // The stream writes into d.bytes. Impl lives on the heap behind impl_ and Document cannot be
  // copied, so that address stays valid for the surface's whole life.
  d.surface = cairo_pdf_surface_create_for_stream(appendTo, &d.bytes, d.width, d.height);
  if (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS)
    throw PdfError(std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(d.surface)));
  d.cr = cairo_create(d.surface);
  if (cairo_status(d.cr) != CAIRO_STATUS_SUCCESS)
    throw PdfError(std::string("cairo: ") + cairo_status_to_string(cairo_status(d.cr)));
  d.pango = pango_cairo_create_context(d.cr);
  // Points are the page's unit, and glyphs are placed exactly: a PDF is not a screen grid.
  pango_cairo_context_set_resolution(d.pango, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(d.pango, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(d.pango, FALSE);
}

Document::~Document() = default;

double Document::pageWidth() const { return impl_->width; }
double Document::pageHeight() const { return impl_->height; }
double Document::left() const { return impl_->margin; }
double Document::top() const { return impl_->margin; }
double Document::right() const { return impl_->width - impl_->margin; }
// With the default margin mm(12) ≈ 34.02 in landscape: 595.28 − 34.02 − 18 ≈ 543.26.
double Document::bottom() const { return impl_->height - impl_->margin - kFooterBand; }

TextBlock Document::text(std::string_view utf8, double width, const TextStyle& style) {
  auto& d = *impl_;
  PangoLayout* layout = pango_layout_new(d.pango);
  TextBlock block;
  block.layout_ = std::make_shared<LayoutRef>(layout);
  pango_layout_set_font_description(layout, d.font(style.size, style.bold));
  // Clamped to at least 1 point so a non-positive width, such as a column narrower than its
  // padding, still gives a wrapping layout.
  pango_layout_set_width(layout, pango_units_from_double(std::max(1.0, width)));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, pangoAlign(style.align));
  // Plain text only: user text never goes through pango's markup parser.
  std::string text = validUtf8(utf8);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  block.width_ = width;
  // The logical extents cover every line, blank ones included; width_ keeps the requested width,
  // not the ink width, and drawSlice uses it for its clip.
  block.height_ = static_cast<double>(logical.height) / PANGO_SCALE;
  block.color_ = style.color;
  return block;
}

void Document::newPage() {
  if (impl_->finished) throw PdfError("document already finished");
  impl_->pages.emplace_back();
}

size_t Document::pageCount() const { return impl_->pages.size(); }

// The closure copies the block, which shares the layout, so the caller's block may go out of scope
// before finish().
void Document::draw(const TextBlock& block, double x, double y) {
  impl_->add([block, x, y](cairo_t* cr) {
    cairo_set_source_rgb(cr, block.color_.r, block.color_.g, block.color_.b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, block.layout_->layout);
  });
}

// Draws the whole layout shifted up by `from` and clips it to the slice. With from = 22, to = 44,
// y = 100, the layout starts at 78 and only 100..122 shows. An empty or reversed range records
// nothing.
void Document::drawSlice(const TextBlock& block, double x, double y, double from, double to) {
  if (to <= from) return;
  impl_->add([block, x, y, from, to](cairo_t* cr) {
    cairo_save(cr);
    // A little room on the sides for glyphs that lean out of their box.
    cairo_rectangle(cr, x - 2, y, block.width_ + 4, to - from);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, block.color_.r, block.color_.g, block.color_.b);
    cairo_move_to(cr, x, y - from);
    pango_cairo_show_layout(cr, block.layout_->layout);
    cairo_restore(cr);
  });
}

void Document::fillRect(double x, double y, double width, double height, Color c) {
  impl_->add([=](cairo_t* cr) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  });
}

void Document::strokeRect(double x, double y, double width, double height, Color c, double lineWidth) {
  impl_->add([=](cairo_t* cr) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, lineWidth);
    cairo_rectangle(cr, x, y, width, height);
    cairo_stroke(cr);
  });
}

void Document::line(double x1, double y1, double x2, double y2, Color c, double lineWidth) {
  impl_->add([=](cairo_t* cr) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, lineWidth);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
  });
}

// The pages are drawn in order, each page's closures then its footer; after each page cairo's
// status is checked, so the first failure stops with PdfError. The layouts of a drawn page are
// released at once. text() is still callable here because it does not check `finished`. After
// cairo_surface_finish every byte has gone through appendTo, and the string is moved out.
std::string Document::finish(const std::string& title) {
  auto& d = *impl_;
  if (d.finished) throw PdfError("document already finished");
  d.finished = true;
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, "Orvane");
  const size_t total = d.pages.size();
  const double footerWidth = d.width - 2 * d.margin;
  for (size_t i = 0; i < total; ++i) {
    for (const auto& op : d.pages[i]) op(d.cr);
    d.pages[i].clear();  // the layouts of a page are not needed once it is drawn
    TextBlock footer = text("Page " + std::to_string(i + 1) + " / " + std::to_string(total), footerWidth,
                            {kFooterSize, false, colors::muted, Align::Right});
    cairo_set_source_rgb(d.cr, footer.color_.r, footer.color_.g, footer.color_.b);
    // The footer's bottom sits on the bottom margin, inside the band that bottom() keeps free.
    cairo_move_to(d.cr, d.margin, d.height - d.margin - footer.height());
    pango_cairo_show_layout(d.cr, footer.layout_->layout);
    cairo_show_page(d.cr);
    if (cairo_status(d.cr) != CAIRO_STATUS_SUCCESS)
      throw PdfError(std::string("cairo: ") + cairo_status_to_string(cairo_status(d.cr)));
  }
  cairo_surface_finish(d.surface);
  if (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS)
    throw PdfError(std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(d.surface)));
  return std::move(d.bytes);
}

// ---------------------------------------------------------------------------------------------

Flow::Flow(Document& doc) : doc_(doc), y_(doc.top()) {}

// Negative once content has been placed past the bottom, as place() allows for a block taller than
// a page.
double Flow::spaceLeft() const { return doc_.bottom() - y_; }

// The 0.01 tolerance here and below absorbs rounding in sums of heights.
bool Flow::atPageTop() const { return y_ <= doc_.top() + 0.01; }

void Flow::newPage() {
  doc_.newPage();
  y_ = doc_.top();
}

// At a page's top no break is made, since a fresh page has no more room; a block taller than the
// page is then drawn there and runs past the bottom.
void Flow::keep(double height) {
  if (height > spaceLeft() + 0.01 && !atPageTop()) newPage();
}

// The block is never cut: it moves to a new page whole, or stays where it is at a page's top.
void Flow::place(const TextBlock& block, double indent) {
  keep(block.height());
  doc_.draw(block, doc_.left() + indent, y_);
  y_ += block.height();
}

// Blocks that fit take the fast path. Otherwise each page takes as many lines as fit: with
// spaceLeft 30 and bottoms {12, 24, 36, 48}, the first page gets lines up to 24, then a new page
// gets the slice from 24 to 48. A single line taller than a whole page is still drawn alone on a
// fresh page.
void Flow::paragraph(const TextBlock& block, double indent) {
  if (block.height() <= spaceLeft() + 0.01) {
    doc_.draw(block, doc_.left() + indent, y_);
    y_ += block.height();
    return;
  }
  const auto& bottoms = block.lineBottoms();
  double done = 0;
  size_t next = 0;
  while (next < bottoms.size()) {
    // As many whole lines as fit; at least one on a fresh page.
    size_t last = next;
    while (last < bottoms.size() && bottoms[last] - done <= spaceLeft() + 0.01) ++last;
    if (last == next) {
      if (!atPageTop()) {
        newPage();
        continue;
      }
      last = next + 1;
    }
    double to = bottoms[last - 1];
    doc_.drawSlice(block, doc_.left() + indent, y_, done, to);
    y_ += to - done;
    done = to;
    next = last;
    // A break follows only when lines remain, so the cursor ends just below the last slice.
    if (next < bottoms.size()) newPage();
  }
}

// ---------------------------------------------------------------------------------------------

Table::Table(Flow& flow, std::vector<TableColumn> columns, std::vector<std::vector<HeaderCell>> header,
             TableStyle style)
    : flow_(flow), columns_(std::move(columns)), style_(style) {
  Document& doc = flow_.document();
  for (const auto& row : header) {
    std::vector<HeaderBlock> blocks;
    double x = doc.left(), tallest = 0;
    size_t column = 0;
    for (const auto& cell : row) {
      double w = 0;
      // A span adds the widths of that many columns, stopping at the last column: spans 2 then 3
      // over four columns give widths c0+c1 and c2+c3.
      for (int k = 0; k < cell.span && column < columns_.size(); ++k) w += columns_[column++].width;
      TextStyle ts{style_.fontSize, true, style_.textColor, cell.span > 1 ? Align::Center : Align::Left};
      blocks.push_back({doc.text(cell.text, w - 2 * style_.padding, ts), x, w, cell.fill.value_or(style_.headerFill)});
      tallest = std::max(tallest, blocks.back().text.height());
      x += w;
    }
    // The row's height is its tallest cell plus padding above and below.
    headerHeights_.push_back(tallest + 2 * style_.padding);
    headerHeight_ += headerHeights_.back();
    header_.push_back(std::move(blocks));
  }
  // The header never stands alone at the bottom of a page.
  flow_.keep(headerHeight_ + 4 * style_.padding + style_.fontSize);
  // Drawn where the cursor is, after keep() has moved it to a new page when needed.
  drawHeader();
}

double Table::width() const {
  double w = 0;
  for (const auto& c : columns_) w += c.width;
  return w;
}

void Table::drawHeader() {
  Document& doc = flow_.document();
  for (size_t r = 0; r < header_.size(); ++r) {
    double y = flow_.y(), h = headerHeights_[r];
    for (const auto& b : header_[r]) {
      doc.fillRect(b.x, y, b.width, h, b.fill);
      doc.strokeRect(b.x, y, b.width, h, style_.border);
      doc.draw(b.text, b.x + style_.padding, y + style_.padding);
    }
    flow_.skip(h);
  }
}

// Every page the table reaches past the first starts with the header rows.
void Table::breakPage() {
  flow_.newPage();
  drawHeader();
}

TextBlock Table::cellText(size_t column, const TableCell& cell) {
  TextStyle ts{style_.fontSize, cell.bold, cell.textColor.value_or(style_.textColor),
               cell.align.value_or(columns_[column].align)};
  const double width = columns_[column].width - 2 * style_.padding;
  Document& doc = flow_.document();
  // Longer texts are laid out fresh every time and not cached. The key starts with the column,
  // weight, colour and alignment, followed by the text; font size and width are fixed by the table
  // and column, so they are not part of the key.
  if (cell.text.size() > 48) return doc.text(cell.text, width, ts);
  char style[96];
  std::snprintf(style, sizeof style, "%zu|%d|%.3f,%.3f,%.3f|%d|", column, ts.bold ? 1 : 0, ts.color.r, ts.color.g,
                ts.color.b, static_cast<int>(ts.align));
  auto [it, added] = repeated_.try_emplace(style + cell.text);
  if (added) it->second = doc.text(cell.text, width, ts);
  return it->second;
}

void Table::addRow(const std::vector<TableCell>& cells) {
  Document& doc = flow_.document();
  const double pad = style_.padding;
  std::vector<TextBlock> blocks;
  blocks.reserve(columns_.size());
  double tallest = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    static const TableCell empty;
    // Missing trailing cells are drawn empty; cells beyond the column count are ignored.
    blocks.push_back(cellText(i, i < cells.size() ? cells[i] : empty));
    tallest = std::max(tallest, blocks.back().height());
  }
  auto drawFrame = [&](double y, double h) {
    double x = doc.left();
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i < cells.size() && cells[i].fill) doc.fillRect(x, y, columns_[i].width, h, *cells[i].fill);
      doc.strokeRect(x, y, columns_[i].width, h, style_.border);
      x += columns_[i].width;
    }
  };

  const double rowHeight = tallest + 2 * pad;
  // The room on a fresh page below the repeated header: a row that does not fit here but fits
  // there moves to the next page whole.
  const double pageRoom = doc.contentHeight() - headerHeight_;
  if (rowHeight > flow_.spaceLeft() + 0.01 && rowHeight <= pageRoom + 0.01) breakPage();
  if (rowHeight <= flow_.spaceLeft() + 0.01) {
    double y = flow_.y();
    drawFrame(y, rowHeight);
    double x = doc.left();
    for (size_t i = 0; i < columns_.size(); ++i) {
      doc.draw(blocks[i], x + pad, y + pad);
      x += columns_[i].width;
    }
    flow_.skip(rowHeight);
    return;
  }

  // Taller than a whole page: each cell goes on over the next pages, cut between its lines.
  std::vector<double> done(columns_.size(), 0);
  auto finished = [&] {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (done[i] + 0.01 < blocks[i].height()) return false;
    return true;
  };
  // With less than two lines' room left, the split row starts on a fresh page instead.
  if (flow_.spaceLeft() < 2 * pad + style_.fontSize * 2) breakPage();
  while (!finished()) {
    double room = flow_.spaceLeft() - 2 * pad;
    std::vector<double> upTo(columns_.size());
    double sliceHeight = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      upTo[i] = done[i];
      for (double bottom : blocks[i].lineBottoms()) {
        if (bottom <= done[i] + 0.01) continue;
        if (bottom - done[i] > room + 0.01) {
          // A single line taller than the room left on a fresh page still has to go somewhere.
          if (upTo[i] == done[i] && flow_.atPageTop()) upTo[i] = bottom;
          break;
        }
        upTo[i] = bottom;
      }
      sliceHeight = std::max(sliceHeight, upTo[i] - done[i]);
    }
    // Happens when no column's next line fits; the break gives a fresh page, where the rule above
    // forces progress.
    if (sliceHeight <= 0) {  // not even one line fits below the cursor
      breakPage();
      continue;
    }
    double y = flow_.y();
    drawFrame(y, sliceHeight + 2 * pad);
    double x = doc.left();
    for (size_t i = 0; i < columns_.size(); ++i) {
      doc.drawSlice(blocks[i], x + pad, y + pad, done[i], upTo[i]);
      done[i] = upTo[i];
      x += columns_[i].width;
    }
    flow_.skip(sliceHeight + 2 * pad);
    // The header is repeated only when lines remain, so the flow ends right after the row's last
    // slice.
    if (!finished()) breakPage();
  }
}

}  // namespace orvane::pdf
