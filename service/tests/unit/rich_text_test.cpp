// The allow-list cleaning of the dossier's rich text: what goes, what stays byte for byte,
// and inputs that would make the parser work far beyond their size.

#include "domain/rich_text.hpp"
#include "domain/rule_error.hpp"

#include <gtest/gtest.h>

#include <string>

using orvane::domain::RuleError;
using orvane::domain::sanitizeRichText;

namespace {

// Builds n back-to-back copies of s, reserving the final size once so the loop never reallocates;
// n = 0 gives an empty string. The inputs it builds run from tens to hundreds of kilobytes.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Returns the text of the RuleError that sanitizeRichText throws, or "(accepted)" when it returns
// normally. The cleaned output is discarded, and any other exception type is left to reach the
// test framework.
std::string refusal(const std::string& html) {
  try {
    sanitizeRichText(html);
  } catch (const RuleError& e) {
    return e.what();
  }
  return "(accepted)";
}

// One table row: name is streamed with a failing expectation so the report says which row broke,
// and out is the exact byte string expected from cleaning in.
struct Case {
  const char* name;
  std::string in;
  std::string out;
};

}  // namespace

// Removal happens at three levels: whole elements together with their content (script, style,
// iframe, object, embed, template, noscript, svg script, comments), attributes that run code or
// restyle, and href values. The tab and &colon; rows only pass if the href is judged after
// character references are decoded. The relative-link row shows that a link without an absolute
// scheme loses its href too. Unknown wrappers such as div, span, table, svg, math and form lose
// only their tags and keep their text.
TEST(RichText, RemovesWhatCouldRunLoadOrRestyle) {
  const Case cases[] = {
      {"script and its text", "<p>a<script>alert(1)</script>b</p>", "<p>ab</p>"},
      {"script in upper case", "<p>a<SCRIPT SRC=//x.example/a.js></SCRIPT>b</p>", "<p>ab</p>"},
      {"image with onerror", "<p>a<img src=x onerror=alert(1)>b</p>", "<p>ab</p>"},
      {"event attribute on allowed markup", "<p onclick=\"alert(1)\"><strong onmouseover=x>a</strong></p>",
       "<p><strong>a</strong></p>"},
      {"javascript: link", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript: in mixed case with spaces", "<a href=\"  JaVaScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript: split by a tab", "<a href=\"java&#9;script:alert(1)\">x</a>", "<a>x</a>"},
      {"javascript: with an encoded colon", "<a href=\"javascript&colon;alert(1)\">x</a>", "<a>x</a>"},
      {"data: link", "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>", "<a>x</a>"},
      {"relative and protocol-relative links", "<a href=\"/admin\">x</a><a href=\"//evil.example\">y</a>",
       "<a>x</a><a>y</a>"},
      {"target other than _blank", "<a href=\"https://e.ch\" target=\"_top\">x</a>", "<a href=\"https://e.ch\">x</a>"},
      {"style element", "<style>p{display:none}</style><p>a</p>", "<p>a</p>"},
      {"style, class and id attributes", "<p style=\"color:red\" class=\"x\" id=\"y\">a</p>", "<p>a</p>"},
      {"iframe", "<p>a</p><iframe src=\"https://e.ch\">b</iframe><p>c</p>", "<p>a</p><p>c</p>"},
      {"object and embed", "<object data=\"x.swf\"><p>alt</p></object><embed src=\"x.swf\"><p>a</p>", "<p>a</p>"},
      {"template and noscript", "<template><p>t</p></template><noscript><p>n</p></noscript><p>a</p>", "<p>a</p>"},
      {"comments", "<p>a<!-- secret -->b</p><!--[if IE]><p>c</p><![endif]-->", "<p>ab</p>"},
      {"unknown elements keep their content", "<div><span>a</span> <b>b</b> <i>c</i> <font>d</font></div>",
       "a b c d"},
      {"table keeps its text", "<table><tr><td>a</td><td>b</td></tr></table>", "ab"},
      {"svg link is not a link", "<svg><a href=\"https://e.ch\"><text>a</text></a><script>x</script></svg>", "a"},
      {"math wrapper", "<math><mi>x</mi></math>", "x"},
      {"form controls", "<form action=\"https://e.ch\"><input value=\"v\"><button>b</button></form>", "b"},
      {"escaped markup stays text", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>",
       "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"},
      {"text of a raw element becomes escaped text", "<textarea><img src=x onerror=alert(1)></textarea>",
       "&lt;img src=x onerror=alert(1)&gt;"},
  };
  // The whole output string is compared, so any stray whitespace or attribute left behind fails
  // the row.
  for (const auto& c : cases) EXPECT_EQ(sanitizeRichText(c.in), c.out) << c.name;
}

// Every input is already in the exact form the cleaner writes, so output must equal input. The
// empty string is included: it must come back empty, not be refused. A link keeps target="_blank"
// and its rel, while the first table shows target="_top" being dropped.
TEST(RichText, KeepsTheEditorsMarkupByteForByte) {
  const std::string cases[] = {
      "<p>Été à l’œuvre « cité » — 😀</p>",
      "<p>a &amp; b, 1 &lt; 2 &gt; 0, a&nbsp;b, \"guillemets\" et 'apostrophes'</p>",
      "<h1>Un</h1><h2>Deux</h2><h3>Trois</h3><h4>Quatre</h4><h5>Cinq</h5><h6>Six</h6>",
      "<p><strong>gras</strong> <em>italique</em> <u>souligné</u> <s>barré</s> <code>code()</code></p>",
      "<p>ligne<br>suivante</p><hr><p></p>",
      "<ul><li><p>un</p></li><li><p>deux</p><ul><li><p>imbriqué</p></li></ul></li></ul>",
      "<ol start=\"3\"><li><p>trois</p></li></ol>",
      "<blockquote><p>citation</p></blockquote>",
      "<pre><code>if (a &lt; b &amp;&amp; c) {\n  return;\n}</code></pre>",
      "<p><a target=\"_blank\" rel=\"noopener noreferrer nofollow\" href=\"https://e.ch/?a=1&amp;b=2\">lien</a></p>",
      "<p><a href=\"mailto:lea@example.ch\">écrire</a></p>",
      "",
  };
  for (const auto& html : cases) EXPECT_EQ(sanitizeRichText(html), html) << html;
}

// Output is written in one canonical form: lower-case names, double-quoted attributes, implied end
// tags added, void elements without a slash. References are decoded and then only &, <, > and the
// no-break space are escaped again in text. For example &#60; becomes < and is written back as
// &lt;, while &quot; stays a plain ".
TEST(RichText, WritesMarkupBackAsABrowserDoes) {
  const Case cases[] = {
      {"names in lower case, attributes quoted", "<P><A HREF=https://e.ch>x</A></P>",
       "<p><a href=\"https://e.ch\">x</a></p>"},
      {"references decoded, only & < > and no-break space escaped", "<p>&eacute;&#60;&#x3E;&quot;&apos;&#160;</p>",
       "<p>é&lt;&gt;\"'&nbsp;</p>"},
      {"quote in an attribute", "<a href='https://e.ch/\"x\"'>y</a>", "<a href=\"https://e.ch/&quot;x&quot;\">y</a>"},
      {"unclosed elements closed", "<p>a<p>b<ul><li>c<li>d", "<p>a</p><p>b</p><ul><li>c</li><li>d</li></ul>"},
      {"void elements without a slash", "<p>a<br/>b</p><hr/>", "<p>a<br>b</p><hr>"},
      {"line breaks normalised", "<p>a\r\nb\rc</p>", "<p>a\nb\nc</p>"},
      {"a pre's leading line break kept", "<pre>\n\nx</pre>", "<pre>\n\nx</pre>"},
      {"nested links split", "<a href=\"https://x.ch\"><a href=\"https://y.ch\">z</a></a>",
       "<a href=\"https://x.ch\"></a><a href=\"https://y.ch\">z</a>"},
      {"invalid UTF-8 replaced", std::string("<p>a\xFF") + "b</p>", "<p>a\xEF\xBF\xBD" "b</p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizeRichText(c.in), c.out) << c.name;
}

// Each input makes the first pass drop a wrapper and leave nesting that a second parse could
// rearrange. Only stability is checked: the second pass must reproduce the first pass byte for
// byte, whatever that first pass produced.
TEST(RichText, CleaningTwiceChangesNothing) {
  const std::string cases[] = {
      // Wrappers whose removal leaves nesting HTML does not allow.
      "<div><h1>t<div><h2>u</h2></div></h1></div>",
      "<p><span><p>x</p></span></p>",
      "<pre><span>\ny</span></pre>",
      "<a href=\"https://x.ch\"><table><a href=\"https://y.ch\">z</a></table></a>",
      "<ul><li>a<div><li>b</li></div></li></ul>",
      "<b><p>x</b>y</p>",
      "<table><td><p>a</table><p>b",
      "<svg><p>x</p></svg><math><mtext><h1>y</h1></mtext></math>",
  };
  for (const auto& html : cases) {
    // The first pass runs on its own so that the second pass is compared with its result and not
    // with the raw input.
    std::string once = sanitizeRichText(html);
    EXPECT_EQ(sanitizeRichText(once), once) << html;
  }
}

// A large input of ordinary markup must come back unchanged and must not be refused like the
// pathological inputs below.
TEST(RichText, ALongReportIsKeptWhole) {
  std::string paragraph =
      "<h2>Chapitre</h2><p>Le projet <strong>avance</strong> &amp; les tests passent à l’été. "
      "<em>Encore</em> du texte pour remplir la ligne.</p><ul><li><p>point</p></li></ul>";
  // Each repeat of the paragraph is well over a hundred bytes, so 2500 repeats give several
  // hundred kilobytes.
  std::string report = repeat(paragraph, 2500);
  // ASSERT stops the test if a shorter paragraph ever leaves the report under 300 000 bytes, which
  // would make the check below meaningless.
  ASSERT_GT(report.size(), 300000u);
  EXPECT_EQ(sanitizeRichText(report), report);
}

// Two kinds of refusal are covered: input too complex for the parser to handle within its limits,
// and input the parser itself cannot read. Both are reported as RuleError with a French message
// for the user.
TEST(RichText, RefusesMarkupThatWouldExhaustTheParser) {
  const std::string tooComplex = "Le contenu de la section est trop complexe pour être enregistré.";
  // Every new tag searches the whole stack of open elements: quadratic time.
  EXPECT_EQ(refusal(repeat("<div>", 60000)), tooComplex);
  // Unclosed formatting elements are copied into every paragraph: 30 KB asking for gigabytes.
  std::string copies = "<p>";
  // Each <b> is left open and carries a different id, so the open elements cannot be merged. All
  // 2000 of them are still open when the paragraph ends.
  for (int i = 0; i < 2000; ++i) copies += "<b id=" + std::to_string(i) + ">";
  // The </p> closes the paragraph but none of the <b> elements, so each of the 3000 later
  // paragraphs would reopen all 2000 of them.
  copies += "</p>" + repeat("<p>x</p>", 3000);
  EXPECT_EQ(refusal(copies), tooComplex);
  // The parser fails one of its own checks on this: refused, and the service goes on.
  EXPECT_EQ(refusal("<table><math><annotation-xml encoding='text/html'><![CDATA[x]]>a<option>"),
            "Le contenu de la section n'a pas pu être lu.");
  // After the refusals above, a plain input is still cleaned normally, so a refused input must
  // leave nothing behind that breaks later calls.
  EXPECT_EQ(sanitizeRichText("<p>encore</p>"), "<p>encore</p>");
}
