/*
 * Adds an invisible document time-stamp signature to an existing PDF as an incremental update,
 * then fills in the token. prepareDocumentTimestamp parses the original with syntax::Document and
 * collects new versions of the first page, the AcroForm data, the catalog and a new field in
 * Update. It appends them after the original bytes together with a stamp dictionary whose
 * /Contents is a zero-filled hex placeholder, writes a cross-reference section of the same kind as
 * the original's latest one, and patches /ByteRange. fillDocumentTimestamp then writes the hex
 * token into that placeholder without moving any byte, so the ranges stay valid.
 */
#include "export/pdf_timestamp.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace orvane::pdf {

namespace {

using syntax::Document;
using syntax::Object;
using syntax::Ref;
using syntax::SyntaxError;
using syntax::serialize;

// Wide enough for four offsets of any file this service writes.
constexpr size_t kByteRangeWidth = 60;
// Bounds the descent through nested page tree nodes.
constexpr int kMaxPageDepth = 64;

// The first page of the document, walking the page tree down its first kids.
std::pair<Ref, Object> firstPage(const Document& doc, const Object& catalog) {
  // Follows the first kid at each level until a node typed /Page; /Kids may be indirect and is
  // resolved. The page's reference and a copy of its dictionary are returned for the caller to
  // change.
  const Object* pages = catalog.get("Pages");
  if (!pages || !pages->isRef()) throw SyntaxError("arbre des pages introuvable");
  Ref ref = pages->ref;
  for (int depth = 0; depth < kMaxPageDepth; ++depth) {
    Object node = doc.load(ref);
    if (!node.isDict()) throw SyntaxError("nœud de pages invalide");
    const Object* type = node.get("Type");
    if (type && type->isName("Page")) return {ref, node};
    Object kids = node.get("Kids") ? doc.resolve(*node.get("Kids")) : Object::array();
    // The first kid must be a reference, since its number is needed to load and later rewrite it.
    if (!kids.isArray() || kids.items.empty() || !kids.items[0].isRef()) throw SyntaxError("le document n'a aucune page");
    ref = kids.items[0].ref;
  }
  throw SyntaxError("arbre des pages trop profond");
}

std::string hexOf(std::string_view bytes) {
  // Uppercase, two digits per byte: 0x3A gives "3A".
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Objects of the update, by number, with their generation and text.
struct Update {
  // Keyed by number, so objects are written in ascending order; putting a number again replaces
  // its earlier body.
  std::map<int64_t, std::pair<int64_t, std::string>> objects;
  void put(Ref ref, std::string body) { objects[ref.num] = {ref.gen, std::move(body)}; }
};

// Appends `ref` to the array `value` (inline, or an indirect array rewritten in the update).
void appendToArray(const Document& doc, Object& holder, std::string_view key, const Object& ref, Update& update) {
  // When the entry is absent, a new inline array is set; the holder itself must then be serialized
  // by the caller.
  Object* value = holder.get(key);
  if (!value) {
    Object array = Object::array();
    array.items.push_back(ref);
    holder.set(key, std::move(array));
    return;
  }
  // An indirect array is rewritten under its own reference and the holder stays unchanged.
  if (value->isRef()) {
    Object array = doc.load(value->ref);
    if (!array.isArray()) throw SyntaxError("tableau attendu");
    array.items.push_back(ref);
    update.put(value->ref, serialize(array));
    return;
  }
  if (!value->isArray()) throw SyntaxError("tableau attendu");
  value->items.push_back(ref);
}

std::string xrefTable(const std::map<int64_t, std::pair<int64_t, int64_t>>& offsets) {
  // offsets: number → (offset, generation); one subsection per run of consecutive numbers.
  std::string out = "xref\n";
  for (auto it = offsets.begin(); it != offsets.end();) {
    auto end = it;
    int64_t count = 0;
    // Groups consecutive numbers: 3, 4 and 7 give "3 2" with two lines, then "7 1".
    while (end != offsets.end() && end->first == it->first + count) {
      ++end;
      ++count;
    }
    out += std::to_string(it->first) + " " + std::to_string(count) + "\n";
    for (; it != end; ++it) {
      char line[24];
      // Each line is exactly 20 bytes: a 10-digit offset, a 5-digit generation, the letter n, then
      // CR LF.
      std::snprintf(line, sizeof line, "%010lld %05lld n\r\n", static_cast<long long>(it->second.first),
                    static_cast<long long>(it->second.second));
      out += line;
    }
  }
  return out;
}

}  // namespace

TimestampSlot prepareDocumentTimestamp(std::string_view original, size_t capacity) {
  Document doc(original);
  const Object& trailer = doc.trailer();
  // An encrypted file is rejected before anything is written.
  if (trailer.get("Encrypt")) throw SyntaxError("fichier chiffré");
  // Document's constructor already required Root to be a reference.
  Ref catalogRef = trailer.get("Root")->ref;
  Object catalog = doc.load(catalogRef);
  if (!catalog.isDict()) throw SyntaxError("catalogue invalide");
  auto [pageRef, page] = firstPage(doc, catalog);

  // New objects take the first unused numbers: with /Size 40, the stamp is 40, the field 41, and
  // an xref stream, if any, 42.
  int64_t next = doc.size();
  Ref stampRef{next++, 0}, fieldRef{next++, 0};
  Update update;

  // The invisible signature field, which is also its own widget on the first page.
  Object field = Object::dict();
  field.set("Type", Object::name("Annot"));
  field.set("Subtype", Object::name("Widget"));
  field.set("FT", Object::name("Sig"));
  field.set("T", Object{Object::Kind::String, "(Horodatage)", {}, {}, {}});
  field.set("F", Object::number(132));  // printed and locked; a zero rectangle draws nothing
  Object rect = Object::array();
  // A zero rectangle: 0 0 0 0.
  rect.items.assign(4, Object::number(0));
  field.set("Rect", std::move(rect));
  field.set("V", Object::reference(stampRef));
  field.set("P", Object::reference(pageRef));
  update.put(fieldRef, serialize(field));

  appendToArray(doc, page, "Annots", Object::reference(fieldRef), update);
  // The page is rewritten even when only an indirect /Annots array changed.
  update.put(pageRef, serialize(page));

  // The document's form lists the field; signatures exist and the file is append-only.
  Object* form = catalog.get("AcroForm");
  Object sigFlags = Object::number(3);
  // An indirect form is rewritten as its own object; an inline or absent one lives in the catalog,
  // which is rewritten below.
  if (form && form->isRef()) {
    Ref formRef = form->ref;
    Object formDict = doc.load(formRef);
    if (!formDict.isDict()) throw SyntaxError("formulaire invalide");
    appendToArray(doc, formDict, "Fields", Object::reference(fieldRef), update);
    formDict.set("SigFlags", sigFlags);
    update.put(formRef, serialize(formDict));
  } else {
    // A missing or non-dictionary /AcroForm is replaced by an empty dictionary.
    if (!form || !form->isDict()) {
      catalog.set("AcroForm", Object::dict());
      form = catalog.get("AcroForm");
    }
    appendToArray(doc, *form, "Fields", Object::reference(fieldRef), update);
    form->set("SigFlags", sigFlags);
  }
  update.put(catalogRef, serialize(catalog));

  // The time stamp dictionary; /ByteRange and /Contents are filled once the layout is known.
  std::string stamp = "<< /Type /DocTimeStamp /Filter /Adobe.PPKLite /SubFilter /ETSI.RFC3161 /ByteRange [" +
                      std::string(kByteRangeWidth, ' ') + "] /Contents <" + std::string(capacity * 2, '0') + "> >>";
  // /ByteRange holds 60 spaces and /Contents holds 2 × capacity zeros, so both can be overwritten
  // later at a fixed length.
  update.put(stampRef, stamp);

  TimestampSlot slot;
  slot.capacity = capacity;
  std::string& out = slot.pdf;
  out.reserve(original.size() + stamp.size() + 4096);
  out.append(original);
  // The original cannot be empty here, since Document found startxref in it; the newline makes the
  // first new object start on its own line.
  if (out.back() != '\n' && out.back() != '\r') out += '\n';

  std::map<int64_t, std::pair<int64_t, int64_t>> offsets;
  size_t byteRangeAt = 0;
  for (const auto& [num, body] : update.objects) {
    // The offset is recorded before the "obj" header, where the cross-reference must point.
    offsets[num] = {static_cast<int64_t>(out.size()), body.first};
    out += std::to_string(num) + " " + std::to_string(body.first) + " obj\n";
    if (num == stampRef.num) {
      // "/ByteRange [" is 12 characters, so byteRangeAt lands just inside the bracket. Adding 10
      // to the start of "/Contents <" lands on the '<', and contentsEnd falls just past the '>':
      // with capacity 8000, 16002 bytes are excluded.
      byteRangeAt = out.size() + body.second.find("/ByteRange [") + 12;
      slot.contentsStart = out.size() + body.second.find("/Contents <") + 10;
      slot.contentsEnd = slot.contentsStart + capacity * 2 + 2;
    }
    out += body.second;
    out += "\nendobj\n";
  }

  // The trailer keeps the document's identity and points back at the previous section.
  Object newTrailer = Object::dict();
  newTrailer.set("Root", Object::reference(catalogRef));
  if (const Object* info = trailer.get("Info")) newTrailer.set("Info", *info);
  if (const Object* id = trailer.get("ID")) newTrailer.set("ID", *id);
  // /Prev links back to the original's latest section, so readers still find the older objects.
  newTrailer.set("Prev", Object::number(doc.startXref()));

  size_t xrefAt = out.size();
  // The new section has the same kind as the original's latest one.
  if (doc.usesXrefStream()) {
    Ref xrefRef{next++, 0};
    // The xref stream lists itself as well.
    offsets[xrefRef.num] = {static_cast<int64_t>(xrefAt), 0};
    std::string rows;
    Object index = Object::array();
    // Each object gets its own [num 1] pair, and each row is 7 bytes: type 1, a 4-byte big-endian
    // offset and a 2-byte generation, matching /W [1 4 2].
    for (const auto& [num, at] : offsets) {
      index.items.push_back(Object::number(num));
      index.items.push_back(Object::number(1));
      uint64_t offset = static_cast<uint64_t>(at.first);
      rows += '\x01';
      for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((offset >> shift) & 0xff);
      rows += static_cast<char>((at.second >> 8) & 0xff);
      rows += static_cast<char>(at.second & 0xff);
    }
    // The 4-byte offset field cannot hold a position past this.
    if (xrefAt > 0xffffffffu) throw SyntaxError("fichier trop grand");
    Object dict = Object::dict();
    dict.set("Type", Object::name("XRef"));
    dict.set("Size", Object::number(next));
    Object widths = Object::array();
    widths.items = {Object::number(1), Object::number(4), Object::number(2)};
    dict.set("W", std::move(widths));
    dict.set("Index", std::move(index));
    // The trailer keys go into the stream dictionary, which serves as the trailer.
    for (const auto& [k, v] : newTrailer.entries) dict.set(k, v);
    dict.set("Length", Object::number(static_cast<int64_t>(rows.size())));
    // The rows are unfiltered, so /Length is their raw size.
    out += std::to_string(xrefRef.num) + " 0 obj\n" + serialize(dict) + "\nstream\n" + rows + "\nendstream\nendobj\n";
  } else {
    // /Size is put first in the classic trailer.
    newTrailer.entries.insert(newTrailer.entries.begin(), {"Size", Object::number(next)});
    out += xrefTable(offsets);
    out += "trailer\n" + serialize(newTrailer) + "\n";
  }
  out += "startxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";

  // The signed ranges are everything before the '<' and everything after the '>'. For example,
  // contentsStart 5000, contentsEnd 21002 and a 22000-byte file give "0 5000 21002 998".
  std::string ranges = "0 " + std::to_string(slot.contentsStart) + " " + std::to_string(slot.contentsEnd) + " " +
                       std::to_string(out.size() - slot.contentsEnd);
  // The numbers must fit in the 60 reserved spaces; the unused spaces stay as padding inside the
  // brackets.
  if (ranges.size() > kByteRangeWidth) throw SyntaxError("fichier trop grand");
  // Replacing exactly ranges.size() bytes keeps the length unchanged, so every offset already
  // written stays correct.
  out.replace(byteRangeAt, ranges.size(), ranges);
  return slot;
}

std::string fillDocumentTimestamp(TimestampSlot slot, std::string_view token) {
  // The token must be non-empty and at most capacity bytes; its hex goes right after '<', and the
  // remaining zeros pad the placeholder.
  if (token.empty() || token.size() > slot.capacity) throw SyntaxError("jeton d'horodatage trop grand");
  std::string hex = hexOf(token);
  slot.pdf.replace(slot.contentsStart + 1, hex.size(), hex);
  return std::move(slot.pdf);
}

}  // namespace orvane::pdf
