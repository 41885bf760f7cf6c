// Stored section HTML is cleaned by the service, and cleaned again here before it is ever
// rendered as markup: the same allow-list as the service's, applied by DOMPurify.

import DOMPurify, { type Config } from "dompurify";

const ALLOWED_TAGS = [
  "p",
  "br",
  "hr",
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
  "strong",
  "em",
  "u",
  "s",
  "code",
  "pre",
  "blockquote",
  "ul",
  "ol",
  "li",
  "a",
];

const CONFIG: Config = {
  ALLOWED_TAGS,
  ALLOWED_ATTR: ["href", "target", "rel", "start"],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  // Links to the web and to mail only; no relative or script addresses.
  ALLOWED_URI_REGEXP: /^(?:https?|mailto):/i,
  // DOMPurify checks every other attribute's value against that pattern as well.
  ADD_URI_SAFE_ATTR: ["target", "rel", "start"],
  // Elements whose content goes with them (DOMPurify's own list covers script, style, iframe,
  // template and noscript).
  ADD_FORBID_CONTENTS: ["object", "embed"],
  KEEP_CONTENT: true,
};

let purifier: ReturnType<typeof DOMPurify> | null = null;

// A purifier of its own, so that its attribute rule never applies to another caller's cleaning.
function getPurifier(): ReturnType<typeof DOMPurify> {
  if (purifier) return purifier;
  const instance = DOMPurify(window);
  instance.addHook("uponSanitizeAttribute", (node, data) => {
    const tag = node.nodeName.toLowerCase();
    if (data.attrName === "start") data.keepAttr = tag === "ol";
    else if (tag !== "a") data.keepAttr = false;
    else if (data.attrName === "target") data.keepAttr = data.attrValue === "_blank";
  });
  purifier = instance;
  return instance;
}

/** The HTML with only the editor's markup left: elements, link addresses and list starts. */
export function sanitizeRichText(html: string): string {
  if (html === "") return "";
  return getPurifier().sanitize(html, CONFIG);
}
