#pragma once
// The rich text of the dossier's sections, cleaned by an allow-list before it is stored.

#include <string>
#include <string_view>

namespace orvane::domain {

// Keeps the editor's markup and nothing that could run, load or restyle anything:
// - elements p, br, hr, h1–h6, strong, em, u, s, code, pre, blockquote, ul, ol, li, a;
// - attributes href (http, https or mailto only), target="_blank" and rel on a, start on ol;
// - script, style, iframe, object, embed, template and noscript go with their content, every
//   other element is replaced by its content, comments go.
// The text is parsed as a browser parses a fragment and written back the way a browser's
// innerHTML writes it (UTF-8 kept; &, <, > and the no-break space escaped), so what the editor
// wrote is stored byte for byte, and cleaning a cleaned text changes nothing.
// Throws RuleError for markup so convoluted that parsing it would take far more time or memory
// than any text of its length should.
std::string sanitizeRichText(std::string_view html);

}  // namespace orvane::domain
