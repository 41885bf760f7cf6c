import { describe, expect, it } from "vitest";
import { sanitizeRichText } from "./rich-text-sanitizer";

describe("sanitizeRichText", () => {
  it.each([
    ["script with its content", '<p>a</p><script>alert("x")</script><p>b</p>', "<p>a</p><p>b</p>"],
    ["style with its content", "<style>p{color:red}</style><p>a</p>", "<p>a</p>"],
    ["iframe", '<iframe src="https://example.org"></iframe><p>a</p>', "<p>a</p>"],
    ["object and embed with their content", '<object data="x">fallback</object><embed src="y"><p>a</p>', "<p>a</p>"],
    ["template and noscript", "<p>a</p><template><p>t</p></template><noscript>n</noscript><p>b</p>", "<p>a</p><p>b</p>"],
    ["comments", "<p>a<!-- note --></p>", "<p>a</p>"],
    ["event handlers", '<p onclick="x()">a</p><img src="x" onerror="alert(1)">', "<p>a</p>"],
    ["javascript: links", '<a href="javascript:alert(1)">lien</a>', "<a>lien</a>"],
    ["javascript: hidden by a tab and case", '<a href="JaVa\tScRiPt:alert(1)">lien</a>', "<a>lien</a>"],
    ["data: links", '<a href="data:text/html,x">lien</a>', "<a>lien</a>"],
    ["relative links", '<a href="/admin">lien</a>', "<a>lien</a>"],
    ["style and class attributes", '<p style="color:red" class="x" id="y">a</p>', "<p>a</p>"],
    ["data and aria attributes", '<p data-x="1" aria-label="y">a</p>', "<p>a</p>"],
    ["a target other than _blank", '<a href="https://a.ch" target="_top">a</a>', '<a href="https://a.ch">a</a>'],
    ["start on anything but ol", '<ul start="3"><li>a</li></ul>', "<ul><li>a</li></ul>"],
    ["href outside links", '<p href="https://a.ch">a</p>', "<p>a</p>"],
    ["other elements, replaced by their content", "<div><span>a</span> <b>b</b></div>", "a b"],
    ["tables, replaced by their text", "<table><tr><td>a</td></tr></table>", "a"],
  ])("removes %s", (_, dirty, clean) => {
    expect(sanitizeRichText(dirty)).toBe(clean);
  });

  it.each([
    ["paragraphs with accents and references", "<p>Été &amp; hiver&nbsp;: «&nbsp;oui&nbsp;» &lt;tag&gt;</p>"],
    ["headings", "<h1>a</h1><h2>b</h2><h3>c</h3><h4>d</h4><h5>e</h5><h6>f</h6>"],
    ["marks", "<p><strong>g</strong><em>i</em><u>u</u><s>s</s><code>c</code></p>"],
    ["blocks", "<pre><code>x = 1;</code></pre><blockquote><p>q</p></blockquote><hr><p>a<br>b</p>"],
    ["lists", '<ul><li><p>a</p></li></ul><ol start="3"><li><p>b</p></li></ol>'],
    ["links", '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://exemple.ch/a?b=1&amp;c=2">l</a> <a href="mailto:lea@exemple.ch">m</a> <a href="http://x.ch">h</a></p>'],
  ])("keeps %s byte for byte", (_, html) => {
    expect(sanitizeRichText(html)).toBe(html);
  });

  it("is idempotent on what it produces", () => {
    const dirty =
      '<div><h2 onclick="x">T<script>y</script></h2><a href="javascript:z" target="_blank">l</a><ol start="2"><li>é &amp; ü</li></ol><!-- c --></div>';
    const once = sanitizeRichText(dirty);
    expect(once).toBe('<h2>T</h2><a target="_blank">l</a><ol start="2"><li>é &amp; ü</li></ol>');
    expect(sanitizeRichText(once)).toBe(once);
  });

  it("gives the empty text for nothing", () => {
    expect(sanitizeRichText("")).toBe("");
  });
});
