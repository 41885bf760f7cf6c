// The shared PDF layer, read back with poppler: plain text never taken as markup, wrapping
// without loss, table rows kept whole with the header on every page, rows taller than a page
// continued line by line, footers counting the pages; and the export limiter and its threads.

#include "export/pdf_document.hpp"
#include "export/pdf_jobs.hpp"
#include "support/pdf_text.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace orvane;
using namespace orvane::testing;

namespace {

// Counts non-overlapping matches, because each search resumes after the end of the previous match:
// "aa" is found once in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A page of a table whose rows carry several lines of known markers.
std::string tableOf(int rows, int (*linesOfRow)(int)) {
  pdf::Document doc(pdf::Orientation::Landscape);
  pdf::Flow flow(doc);
  flow.place(doc.text("Registre d'essai", doc.contentWidth(), {.size = 16, .bold = true}));
  pdf::Table table(flow, {{80}, {300}, {120}}, {{{"Numéro"}, {"Texte de la ligne"}, {"Remarque"}}});
  for (int r = 0; r < rows; ++r) {
    std::string text;
    // The separator goes only before the second and later lines, so the cell never starts with an
    // empty line.
    for (int l = 0; l < linesOfRow(r); ++l) text += (l ? "\n" : "") + ("L" + std::to_string(r) + "x" + std::to_string(l));
    table.addRow({{"N" + std::to_string(r)}, {text}, {"fin" + std::to_string(r)}});
  }
  return doc.finish("Registre d'essai");
}

}  // namespace

TEST(PdfDocument, UserTextIsPrintedAsTypedNeverAsMarkup) {
  pdf::Document doc(pdf::Orientation::Portrait);
  pdf::Flow flow(doc);
  // Angle brackets, ampersands, an entity and a span attribute must all print as literal text.
  for (const char* text : {"<b>R&D</b> &amp; <i>x</i>", "Été à l'Œuvre — « déjà » ↓ →", "span <span foreground=\"red\">"})
    flow.place(doc.text(text, doc.contentWidth()));
  // Invalid UTF-8 is replaced, not refused.
  flow.place(doc.text(std::string("avant \xC3\x28 après"), doc.contentWidth()));
  auto bytes = doc.finish("Essai");
  // The output must begin with the PDF header at byte 0.
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
  auto text = pdfText(bytes);
  EXPECT_NE(text.find("<b>R&D</b> &amp; <i>x</i>"), std::string::npos) << text;
  EXPECT_NE(text.find("Été à l'Œuvre — « déjà » ↓ →"), std::string::npos) << text;
  EXPECT_NE(text.find("span <span foreground=\"red\">"), std::string::npos) << text;
  EXPECT_NE(text.find("avant"), std::string::npos);
  EXPECT_NE(text.find("après"), std::string::npos);
  EXPECT_EQ(pdfInfo(bytes, "Title"), "Essai");
  EXPECT_EQ(pdfPageCount(bytes), 1);
  // Portrait pages are A4 in points, 595.276 wide by 841.89 high.
  EXPECT_NE(pdfInfo(bytes, "Page size").find("595.276 x 841.89"), std::string::npos) << pdfInfo(bytes, "Page size");
}

TEST(PdfDocument, LongWordsAndLongTextsWrapWithoutLosingAnything) {
  pdf::Document doc(pdf::Orientation::Landscape);
  // Landscape swaps the two dimensions.
  EXPECT_NE(pdfInfo(doc.finish("x"), "Page size").find("841.89 x 595.276"), std::string::npos);

  pdf::Document narrow(pdf::Orientation::Portrait);
  pdf::Flow flow(narrow);
  std::string word(300, 'w');
  word += "FIN";
  // A 303-character word with no spaces must be broken inside itself to fit 60 points. Being wider
  // than five lines shows the break happened within the word.
  auto block = narrow.text(word, 60);
  EXPECT_GT(block.lineBottoms().size(), 5u);  // wrapped inside the word
  flow.place(block);
  auto text = pdfText(narrow.finish("x"));
  // Newlines and spaces that text extraction inserts at the break points are removed first, so the
  // whole word must appear intact.
  std::string joined;
  for (char c : text)
    if (c != '\n' && c != ' ') joined += c;
  EXPECT_NE(joined.find(word), std::string::npos);
}

TEST(PdfDocument, TableRowsStayWholeWithTheHeaderOnEveryPage) {
  // Rows of one to six lines: their heights do not divide a page evenly.
  auto bytes = tableOf(150, [](int r) { return 1 + (r * 7) % 6; });
  auto pages = pdfPages(bytes);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pdfPageCount(bytes), static_cast<int>(pages.size()));
  std::vector<int> pageOfRow(150, -1);
  for (size_t p = 0; p < pages.size(); ++p) {
    // The header text appears exactly once on each page: it is repeated on every page and never
    // doubled.
    EXPECT_EQ(countOf(pages[p], "Texte de la ligne"), 1u) << "header on page " << p + 1;
    // Every footer carries its page number and the final page count, which is only known once the
    // document is finished.
    EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " / " + std::to_string(pages.size())),
              std::string::npos)
        << "footer of page " << p + 1;
    for (int r = 0; r < 150; ++r) {
      for (int l = 0; l < 1 + (r * 7) % 6; ++l) {
        // The trailing newline makes "L1x1" match only itself and not, for example, "L1x10".
        if (pages[p].find("L" + std::to_string(r) + "x" + std::to_string(l) + "\n") == std::string::npos) continue;
        // The first page where a row's line appears becomes that row's page. Any line of the same
        // row on another page fails as a split.
        if (pageOfRow[r] == -1) pageOfRow[r] = static_cast<int>(p);
        EXPECT_EQ(pageOfRow[r], static_cast<int>(p)) << "row " << r << " split";
      }
      // The row's last cell must sit on the same page as its lines.
      if (pages[p].find("fin" + std::to_string(r) + "\n") != std::string::npos) {
        EXPECT_EQ(pageOfRow[r], int(p));
      }
    }
  }
  for (int r = 0; r < 150; ++r) EXPECT_NE(pageOfRow[r], -1) << "row " << r << " missing";
  // In order.
  for (int r = 1; r < 150; ++r) EXPECT_LE(pageOfRow[r - 1], pageOfRow[r]);
  // The title is printed only once, on the first page.
  EXPECT_EQ(countOf(pages[0], "Registre d'essai"), 1u);
}

TEST(PdfDocument, ARowTallerThanAPageGoesOnOverTheNextPagesLineByLine) {
  // Row 1 has 260 lines, more than one page can hold; the rows around it have two lines each.
  auto bytes = tableOf(3, [](int r) { return r == 1 ? 260 : 2; });
  auto pages = pdfPages(bytes);
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (const auto& p : pages) {
    EXPECT_EQ(countOf(p, "Texte de la ligne"), 1u);
    all += p;
  }
  // Every line exactly once, none cut in half.
  for (int l = 0; l < 260; ++l) EXPECT_EQ(countOf(all, "L1x" + std::to_string(l) + "\n"), 1u) << l;
  EXPECT_EQ(countOf(all, "L2x1\n"), 1u);
  // The first cell of the long row is printed once and not repeated on its continuation pages.
  EXPECT_EQ(countOf(all, "N1\n"), 1u);
}

TEST(PdfDocument, LongParagraphsFlowOverPages) {
  pdf::Document doc(pdf::Orientation::Portrait);
  pdf::Flow flow(doc);
  flow.place(doc.text("Titre", doc.contentWidth(), {.size = 14, .bold = true}));
  std::string text;
  for (int i = 0; i < 300; ++i) text += "ligne" + std::to_string(i) + "\n";
  // Unlike the place calls above, this 300-line block is placed with paragraph and is expected to
  // run over several pages.
  flow.paragraph(doc.text(text, doc.contentWidth()));
  auto pages = pdfPages(doc.finish("x"));
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (const auto& p : pages) all += p;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(countOf(all, "ligne" + std::to_string(i) + "\n"), 1u) << i;
}

TEST(PdfDocument, FinishesOnce) {
  pdf::Document doc(pdf::Orientation::Portrait);
  doc.finish("x");
  // After finish, both finishing again and opening a new page throw PdfError.
  EXPECT_THROW(doc.finish("x"), pdf::PdfError);
  EXPECT_THROW(doc.newPage(), pdf::PdfError);
}

TEST(PdfExports, TheLimiterHandsOutItsPlacesAndTakesThemBack) {
  // At most two slots can be held at a time.
  pdf::ExportLimiter limiter(2);
  auto a = limiter.tryAcquire();
  auto b = limiter.tryAcquire();
  ASSERT_TRUE(a && b);
  // tryAcquire returns an empty result rather than blocking when no place is free.
  EXPECT_FALSE(limiter.tryAcquire());
  EXPECT_EQ(limiter.inUse(), 2u);
  {
    // Moving the slot leaves the source empty. The place is still held by the moved slot, so a new
    // acquire still fails.
    pdf::ExportLimiter::Slot moved = std::move(*a);
    EXPECT_FALSE(*a);
    EXPECT_FALSE(limiter.tryAcquire());
  }  // the moved slot goes back here, once
  EXPECT_EQ(limiter.inUse(), 1u);
  auto c = limiter.tryAcquire();
  ASSERT_TRUE(c);
  // Releasing twice frees the place only once: c is still held, so inUse ends at 1 and not 0.
  b->release();
  b->release();
  EXPECT_EQ(limiter.inUse(), 1u);
}

TEST(PdfExports, AThirdExportIsRefusedWhileTwoRun) {
  // Both slots are kept until the end of the test; a third reservation throws an HttpError instead
  // of returning.
  auto first = pdf::reserveExport();
  auto second = pdf::reserveExport();
  try {
    pdf::reserveExport();
    FAIL() << "a third export was accepted";
  } catch (const http::HttpError& e) {
    EXPECT_EQ(e.status(), 503);
    EXPECT_STREQ(e.what(), "Trop d'exports en cours, réessayez dans un instant.");
  }
  second.release();
  // The slot returned here is a temporary and is given back at once.
  EXPECT_NO_THROW(pdf::reserveExport());
}

TEST(PdfExports, AnswersAreMadeOffTheCallingThreadWholeOrAsAFailure) {
  // pdfAnswer returns a response whose later callback delivers the real response. The helper
  // passes a sender that fulfils a promise and then blocks on the future until the rendering
  // thread answers.
  auto answer = [](std::function<std::string()> render) {
    auto placeholder = pdf::pdfAnswer(pdf::reserveExport(), std::move(render), "essai_2026-03-02.pdf",
                                      "Impossible de générer le PDF d'essai.");
    EXPECT_TRUE(placeholder.later);
    auto promise = std::make_shared<std::promise<http::Response>>();
    auto future = promise->get_future();
    placeholder.later([promise](http::Response r) { promise->set_value(std::move(r)); });
    return future.get();
  };
  std::thread::id renderedOn;
  auto ok = answer([&] {
    renderedOn = std::this_thread::get_id();
    return std::string("%PDF-1.5 whole");
  });
  // The render function ran on a thread other than the test's.
  EXPECT_NE(renderedOn, std::this_thread::get_id());
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "%PDF-1.5 whole");
  // Returns the first header with that name, or an empty string.
  auto header = [](const http::Response& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
      if (k == name) return v;
    return std::string();
  };
  EXPECT_EQ(header(ok, "Content-Type"), "application/pdf");
  EXPECT_EQ(header(ok, "Content-Disposition"), "attachment; filename=\"essai_2026-03-02.pdf\"");

  // A render that throws gives a 500 whose JSON body carries the message given to pdfAnswer, not
  // the exception's own text.
  auto failed = answer([]() -> std::string { throw pdf::PdfError("cairo: out of memory"); });
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, R"({"error":"Impossible de générer le PDF d'essai."})");

  // Both places came back: two more can be reserved at once.
  auto a = pdf::reserveExport();
  auto b = pdf::reserveExport();
  EXPECT_TRUE(a && b);
}

TEST(PdfExports, AmendedLaterAnswersGetTheChangesWhenMade) {
  http::Response r;
  // The deferred response is only built when the sender is called, here with status 201.
  r.later = [](std::function<void(http::Response)> send) {
    http::Response done;
    done.status = 201;
    send(done);
  };
  // On a deferred response, amend changes are applied to the response when it is sent, in the
  // order they were added. The second change therefore already sees X-A and records "1".
  r.amend([](http::Response& x) { x.headers.emplace_back("X-A", "1"); });
  r.amend([](http::Response& x) { x.headers.emplace_back("X-B", std::to_string(x.headers.size())); });
  http::Response got;
  r.later([&](http::Response done) { got = std::move(done); });
  EXPECT_EQ(got.status, 201);
  ASSERT_EQ(got.headers.size(), 2u);
  EXPECT_EQ(got.headers[1].second, "1");

  http::Response now;
  // Without a later callback, the change applies at once.
  now.amend([](http::Response& x) { x.status = 202; });
  EXPECT_EQ(now.status, 202);
}
