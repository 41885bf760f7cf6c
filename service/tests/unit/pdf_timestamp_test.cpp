// The document time stamp on real PDFs (made by cairo, and rewritten by qpdf with object and
// cross-reference streams) against a loopback authority: the update is a valid PDF, the token
// verifies with the openssl tool over the ranges the test extracts itself, one changed byte
// breaks it, and every kind of bad or missing answer is an error, never a file.

#include "export/pdf_objects.hpp"
#include "export/pdf_timestamp.hpp"
#include "export/timestamped_pdf.hpp"
#include "support/temp_dir.hpp"
#include "support/tsa_responder.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace orvane;
using namespace orvane::testing;

namespace {

// Stream callback for cairo: appends each chunk to the std::string passed as the closure and
// always reports success.
cairo_status_t appendBytes(void* target, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A two-page PDF written by cairo.
std::string cairoPdf() {
  std::string out;
  // The page is 595 by 842 points, about A4.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &out, 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  cairo_move_to(cr, 50, 80);
  cairo_show_text(cr, "Journal de travail : été 2026");
  cairo_show_page(cr);
  cairo_move_to(cr, 50, 80);
  cairo_show_text(cr, "Deuxième page");
  cairo_show_page(cr);
  cairo_destroy(cr);
  // The surface is finished before it is destroyed so that all output has reached the string
  // before it is returned.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out;
}

// A one-page PDF written by hand whose first page already has a link annotation and whose
// form already has a field, both lists held in objects of their own.
std::string pdfWithFormAndLink() {
  // Objects are numbered from 1 by their position: catalog 1, page tree 2, page 3, content 4, font
  // 5, form 6, field list 7, annotation list 8, link 9, text field 10. The field is also a widget
  // annotation, so list 8 holds both 9 and 10.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 6 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
      "/Annots 8 0 R >>",
      "",  // the content stream, below
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Fields 7 0 R /DA (/Helv 0 Tf 0 g) >>",
      "[10 0 R]",
      "[9 0 R 10 0 R]",
      "<< /Type /Annot /Subtype /Link /Rect [50 690 200 710] /Border [0 0 0] /A << /S /URI /URI (https://example.org/) >> >>",
      "<< /FT /Tx /T (Nom) /V (Lea) /Rect [0 0 0 0] /Type /Annot /Subtype /Widget /P 3 0 R >>",
  };
  std::string content = "BT /F1 14 Tf 50 700 Td (Journal fait a la main) Tj ET";
  // The stream length is computed from the content so that /Length matches the bytes between
  // stream and endstream.
  objects[3] = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
  std::string out = "%PDF-1.7\n";
  // Records each object's byte offset for the cross-reference table.
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = out.size();
  // One subsection from object 0 with size + 1 entries, where entry 0 is the free head with
  // generation 65535.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    // Each entry is 20 bytes: a 10-digit offset, a 5-digit generation, "n", then space and
    // newline. The buffer of 24 also holds the terminating NUL.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    out += line;
  }
  // The trailer's /Size counts object 0.
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /ID [<0123456789ABCDEF> <0123456789ABCDEF>] >>\n";
  // startxref gives the byte offset of the xref keyword.
  out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

void writeFile(const fs::path& path, std::string_view bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before
  // any tool reads them.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own temporary directory and a loopback timestamp responder that keeps its
// files there. settings() points at that responder with its CA file; the hang case below lowers
// the 15 to 1 and then expects Unreachable.
class PdfTimestamp : public ::testing::Test {
 protected:
  TempDir dir;
  TsaResponder tsa{dir.path()};
  tsa::Settings settings() const { return {tsa.url(), 15, tsa.caFile().string()}; }

  // Verification is left to the responder's helper, which checks the token over the extracted
  // parts.
  bool opensslVerifies(const StampedParts& e) const { return tsa.verifies(e, dir.path()); }
};

}  // namespace

TEST_F(PdfTimestamp, StampedFilesAreValidPdfsWhoseTokenVerifiesOverTheRanges) {
  std::string plain = cairoPdf();
  std::string handMade = pdfWithFormAndLink();
  writeFile(dir.path() / "plain.pdf", plain);
  // The inputs must pass qpdf on their own, so any later qpdf complaint comes from the stamp.
  EXPECT_NO_THROW(runTool("qpdf --check '" + (dir.path() / "plain.pdf").string() + "'"));
  writeFile(dir.path() / "hand.pdf", handMade);
  EXPECT_NO_THROW(runTool("qpdf --check '" + (dir.path() / "hand.pdf").string() + "'"));
  // The same file rewritten with its objects packed in streams and a cross-reference stream.
  runTool("qpdf --object-streams=generate '" + (dir.path() / "plain.pdf").string() + "' '" +
          (dir.path() / "packed.pdf").string() + "'");
  std::string packed = readFile(dir.path() / "packed.pdf");
  // The object-streams case only tests something new if qpdf really packed objects into /ObjStm.
  ASSERT_NE(packed.find("/ObjStm"), std::string::npos);

  struct Case {
    const char* name;
    std::string pdf;
    bool xrefStream;
    const char* text;
  } cases[] = {{"cairo", plain, false, "Journal de travail : été 2026"},
               {"object streams", packed, true, "Journal de travail : été 2026"},
               {"form and link", handMade, false, "Journal fait a la main"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::string stamped = exports::timestampPdf(k.pdf, settings());
    // An incremental update: the original bytes are untouched.
    ASSERT_EQ(stamped.substr(0, k.pdf.size()), k.pdf);
    std::string update = stamped.substr(k.pdf.size());
    EXPECT_NE(update.find("/Type /DocTimeStamp"), std::string::npos);
    EXPECT_NE(update.find("/SubFilter /ETSI.RFC3161"), std::string::npos);
    EXPECT_NE(update.find("/FT /Sig"), std::string::npos);
    // The signature field is invisible: a zero-size rectangle.
    EXPECT_NE(update.find("/Rect [0 0 0 0]"), std::string::npos);
    EXPECT_NE(update.find("/SigFlags 3"), std::string::npos);
    // The cross-reference of the file's own kind.
    EXPECT_EQ(update.find("\nxref\n") != std::string::npos, !k.xrefStream);
    EXPECT_EQ(update.find("/Type /XRef") != std::string::npos, k.xrefStream);

    auto path = dir.path() / "stamped.pdf";
    writeFile(path, stamped);
    // runTool is expected to throw when qpdf reports errors or warnings, as the message says.
    EXPECT_NO_THROW(runTool("qpdf --check '" + path.string() + "'")) << "qpdf finds errors or warnings";
    std::string fields = runTool("qpdf --json --json-key=acroform '" + path.string() + "'");
    EXPECT_NE(fields.find("\"fieldtype\": \"/Sig\""), std::string::npos) << fields;
    std::string text = runTool("pdftotext -enc UTF-8 '" + path.string() + "' -");
    EXPECT_NE(text.find(k.text), std::string::npos) << text;
    if (std::string(k.name) == "form and link") {
      // The page keeps its link and the form its field, next to the new one.
      std::string json = runTool("qpdf --json --json-key=acroform '" + path.string() + "'");
      EXPECT_NE(json.find("\"fieldtype\": \"/Tx\""), std::string::npos) << json;
      // Object 8 is the page's own annotation array. After stamping it must still hold the link 9
      // and the widget 10, followed by the new 12 0 R.
      std::string annots = runTool("qpdf --show-object=8 '" + path.string() + "'");
      EXPECT_NE(annots.find("9 0 R 10 0 R 12 0 R"), std::string::npos) << annots;
    }

    auto e = stampedParts(stamped);
    // The ByteRange starts at byte 0 and its second range ends at the end of the file; the gap
    // between the two ranges holds the token.
    EXPECT_EQ(e.ranges[0], 0);
    EXPECT_EQ(static_cast<size_t>(e.ranges[2] + e.ranges[3]), stamped.size()) << "the ranges run to the end";
    EXPECT_EQ(e.gap.front(), '<');
    EXPECT_EQ(e.gap.back(), '>');
    // The gap is "<", two hex digits per byte of capacity, then ">", so its size is capacity × 2 +
    // 2.
    EXPECT_EQ(e.gap.size(), pdf::kTimestampCapacity * 2 + 2);
    EXPECT_TRUE(opensslVerifies(e));

    // One byte changed anywhere in the ranges and the token no longer matches.
    for (size_t at : {size_t{200}, k.pdf.size() + 10, e.signedBytes.size() - 3}) {
      auto changed = e;
      changed.signedBytes[at] = static_cast<char>(changed.signedBytes[at] ^ 0x01);
      EXPECT_FALSE(opensslVerifies(changed)) << "byte " << at;
    }
  }
}

TEST_F(PdfTimestamp, WithoutACaFileTheTokenIsCheckedAgainstItsOwnCertificate) {
  // An empty CA path still yields a token that verifies.
  std::string stamped = exports::timestampPdf(cairoPdf(), {tsa.url(), 15, ""});
  EXPECT_TRUE(opensslVerifies(stampedParts(stamped)));
}

TEST_F(PdfTimestamp, EveryBadOrMissingAnswerIsAnErrorOfItsKind) {
  // Creates a second, unrelated CA in the directory; the "signer outside the configured CA" case
  // points at its other-ca.pem.
  makeTsaCertificates(dir.path(), "other");
  std::string pdf = cairoPdf();
  using Mode = TsaResponder::Mode;
  struct Case {
    const char* name;
    Mode mode;
    tsa::Settings settings;
    tsa::Failure failure;
  } cases[] = {
      {"no authority", Mode::Grant, {"", 15, ""}, tsa::Failure::NotConfigured},
      {"refusal", Mode::Refuse, settings(), tsa::Failure::Invalid},
      {"garbage", Mode::Garbage, settings(), tsa::Failure::Invalid},
      {"token for other data", Mode::OtherData, settings(), tsa::Failure::Invalid},
      {"wrong nonce", Mode::WrongNonce, settings(), tsa::Failure::Invalid},
      {"token without its certificate", Mode::NoCertificate, settings(), tsa::Failure::Invalid},
      {"signer outside the configured CA", Mode::Grant, {tsa.url(), 15, (dir.path() / "other-ca.pem").string()},
       tsa::Failure::Invalid},
      {"server error", Mode::ServerError, settings(), tsa::Failure::Unreachable},
      {"closed port", Mode::Grant, {"http://127.0.0.1:" + std::to_string(closedPort()) + "/tsa", 15, ""},
       tsa::Failure::Unreachable},
      {"hang", Mode::Hang, {tsa.url(), 1, tsa.caFile().string()}, tsa::Failure::Unreachable},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tsa.setMode(k.mode);
    int before = tsa.requests();
    try {
      auto file = exports::timestampPdf(pdf, k.settings);
      ADD_FAILURE() << "a file of " << file.size() << " bytes was produced";
    } catch (const tsa::StampError& e) {
      // Failures are compared as integers so that a mismatch prints as numbers.
      EXPECT_EQ(static_cast<int>(e.failure()), static_cast<int>(k.failure)) << e.what();
    }
    // Only cases whose URL is the responder's should reach it, exactly once each. The empty URL
    // and the closed port make no request to it.
    bool reachesResponder = k.settings.url == tsa.url();
    EXPECT_EQ(tsa.requests(), before + (reachesResponder ? 1 : 0));
  }
}

TEST(PdfTimestampErrors, EachFailureHasItsStatusAndSentence) {
  struct Case {
    tsa::Failure failure;
    int status;
    const char* message;
  } cases[] = {
      {tsa::Failure::NotConfigured, 503,
       "L'export officiel est indisponible : aucun service d'horodatage n'est configuré."},
      {tsa::Failure::Unreachable, 502, "Le service d'horodatage est injoignable. Réessayez plus tard."},
      {tsa::Failure::Invalid, 502, "La réponse du service d'horodatage est invalide : aucun fichier n'a été produit."},
  };
  for (const auto& k : cases) {
    // The detail text "détail" does not appear in the message: each failure maps to a fixed status
    // and sentence.
    auto e = exports::stampFailureError(tsa::StampError(k.failure, "détail"));
    EXPECT_EQ(e.status(), k.status);
    EXPECT_STREQ(e.what(), k.message);
  }
}

TEST(PdfObjects, BrokenFilesAreRefusedWithoutCrashing) {
  std::string good = cairoPdf();
  // The offset of the last startxref keyword; several cases cut or replace the file from there.
  size_t startxref = good.rfind("startxref");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a PDF", "Bonjour, ceci est un texte."},
      {"no startxref", good.substr(0, startxref)},
      {"startxref past the end", good.substr(0, startxref) + "startxref\n99999999\n%%EOF\n"},
      {"startxref to garbage", good.substr(0, startxref) + "startxref\n3\n%%EOF\n"},
      {"cut in the middle", good.substr(0, good.size() / 2) + good.substr(startxref)},
      {"deep nesting", "%PDF-1.4\n1 0 obj\n" + std::string(5000, '[') + "\nendobj\nxref\n0 2\n0000000000 65535 f \n"
                       "0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n" +
                       std::to_string(5000 + 17 + 8) + "\n%%EOF\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each broken input must throw SyntaxError instead of crashing.
    EXPECT_THROW(pdf::prepareDocumentTimestamp(k.bytes), pdf::syntax::SyntaxError);
  }
  // A section whose /Prev points back at itself.
  std::string looped = good;
  size_t trailer = looped.rfind("trailer");
  // Skips the 9 characters of "startxref"; stoul skips the newline that follows.
  size_t xref = std::stoul(looped.substr(startxref + 9));
  // Inserted right after the 7 characters of "trailer", this dictionary is the first one read as
  // the trailer. Its /Prev points back at the same section.
  looped.insert(trailer + 7, "\n<< /Prev " + std::to_string(xref) + " >>");
  // The loop is detected while the document is being opened, by the constructor itself.
  EXPECT_THROW(pdf::syntax::Document{looped}, pdf::syntax::SyntaxError);
}

TEST(PdfObjects, ObjectsAreWrittenBackAsRead) {
  std::string text = "<< /Type /Page /Kids [3 0 R (a \\) b) <0A1B>] /N -1.5 /B true /Z null /D << /X 1 >> >>";
  // The xref offset is 9 header bytes + 8 for "1 0 obj\n" + the object text + 8 for "\nendobj\n".
  std::string file = "%PDF-1.4\n1 0 obj\n" + text + "\nendobj\nxref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
                     "trailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n" +
                     std::to_string(9 + 8 + text.size() + 8) + "\n%%EOF\n";
  pdf::syntax::Document doc(file);
  auto o = doc.load({1, 0});
  // Serialising gives back exactly the text that was read, including the escaped parenthesis, the
  // hex string, the real number, null and the nested dictionary.
  EXPECT_EQ(pdf::syntax::serialize(o), text);
  ASSERT_TRUE(o.get("Kids") && o.get("Kids")->items.size() == 3);
  EXPECT_TRUE(o.get("Kids")->items[0].isRef());
  EXPECT_EQ(o.get("Kids")->items[0].ref, (pdf::syntax::Ref{3, 0}));
  EXPECT_FALSE(doc.usesXrefStream());
  // size() reports 2, matching the trailer's /Size.
  EXPECT_EQ(doc.size(), 2);
}
