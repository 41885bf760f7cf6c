/*
 * Parses the objects and cross-reference sections of a PDF file held in memory. A private Parser
 * walks the bytes from an offset and turns arrays, dictionaries, names, strings, numbers and "num
 * gen R" references into Object values that keep their written text. Document's constructor finds
 * the last startxref and calls readSection, which follows classic tables and cross-reference
 * streams through /XRefStm and /Prev. Along the way it fills entries_ with the first entry met for
 * each object number and keeps only the newest trailer. load then uses entries_ to read an object
 * at a byte offset or from inside an object stream, which decodeStream inflates and unpredicts
 * first.
 */
#include "export/pdf_objects.hpp"

#include <zlib.h>

#include <cstdlib>

namespace orvane::pdf::syntax {

namespace {

// Parser::object throws once depth passes this, so at most 65 levels of arrays and dictionaries
// nest and recursion stays bounded.
constexpr int kMaxDepth = 64;        // nesting of arrays and dictionaries
// readSection counts depth separately from visited_, so a long chain without loops is still cut
// off.
constexpr int kMaxSections = 1000;   // cross-reference sections chained by /Prev
// 256 MiB. inflate checks it after each 16 KiB chunk, so the output can pass it by less than one
// chunk before the throw.
constexpr size_t kMaxInflated = 256u << 20;

// NUL counts as whitespace, so a zero byte ends a word and is skipped between tokens.
bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// Any of these ends a bare word or a name; '%' also starts a comment that skipWhite skips.
bool isDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
// Names and bare words run until the first whitespace or delimiter.
bool isRegular(char c) { return !isWhite(c) && !isDelimiter(c); }

bool isInteger(std::string_view t) {
  // An optional sign and then at least one digit: "-12" passes, while "+", "" and "1.0" fail
  // because nothing or a non-digit follows the sign.
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

bool isNumber(std::string_view t) {
  // At most one dot and at least one digit, with no exponent: ".5", "5." and "-.5" pass, while "."
  // and "1.2.3" fail.
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  bool digits = false, dot = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') digits = true;
    else if (t[i] == '.' && !dot) dot = true;
    else return false;
  }
  return digits;
}

// Reads objects from the bytes of a file, from a position.
class Parser {
 public:
  // The parser only views data, so those bytes must outlive it; pos may be any offset, including
  // the end.
  Parser(std::string_view data, size_t pos) : d_(data), pos_(pos) {}

  size_t pos() const { return pos_; }
  void seek(size_t p) { pos_ = p; }

  void skipWhite() {
    while (pos_ < d_.size()) {
      char c = d_[pos_];
      if (isWhite(c)) {
        ++pos_;
      } else if (c == '%') {
        while (pos_ < d_.size() && d_[pos_] != '\n' && d_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  // A bare word (number or keyword) at the position, or empty.
  std::string_view word() {
    skipWhite();
    // When the next character is a delimiter, the word is empty and pos_ stays on that delimiter.
    size_t start = pos_;
    while (pos_ < d_.size() && isRegular(d_[pos_])) ++pos_;
    return d_.substr(start, pos_ - start);
  }

  // Matches a whole word only, so "xrefs" does not match "xref"; on a mismatch the position is
  // restored, so a failed test consumes nothing.
  bool keyword(std::string_view k) {
    size_t save = pos_;
    if (word() == k) return true;
    pos_ = save;
    return false;
  }

  // Throws on a word that is not an integer, or on one outside int64_t range, where stoll throws
  // out_of_range.
  int64_t integer() {
    auto w = word();
    if (!isInteger(w)) throw SyntaxError("nombre entier attendu");
    try {
      return std::stoll(std::string(w));
    } catch (const std::exception&) {
      throw SyntaxError("nombre hors limites");
    }
  }

  // Dispatches on the first character; each nested array element or dictionary value is parsed
  // with depth + 1.
  Object object(int depth = 0) {
    if (depth > kMaxDepth) throw SyntaxError("objets trop imbriqués");
    skipWhite();
    if (pos_ >= d_.size()) throw SyntaxError("fin de fichier inattendue");
    char c = d_[pos_];
    if (c == '/') return nameToken();
    if (c == '(') return literalString();
    if (c == '<') {
      // "<<" opens a dictionary and a lone "<" opens a hex string.
      if (pos_ + 1 < d_.size() && d_[pos_ + 1] == '<') return dictionary(depth);
      return hexString();
    }
    if (c == '[') {
      ++pos_;
      Object a = Object::array();
      for (;;) {
        skipWhite();
        if (pos_ >= d_.size()) throw SyntaxError("tableau non terminé");
        if (d_[pos_] == ']') {
          ++pos_;
          return a;
        }
        a.items.push_back(object(depth + 1));
      }
    }
    // Anything else must be a bare word: a keyword, a number or the start of a reference.
    auto w = word();
    if (w.empty()) throw SyntaxError("objet illisible");
    if (w == "true" || w == "false") return {Object::Kind::Bool, std::string(w), {}, {}, {}};
    // The default Object is Kind::Null with empty text; serialize writes "null" for it anyway.
    if (w == "null") return {};
    // A stray keyword such as "obj" or "R" lands here and throws.
    if (!isNumber(w)) throw SyntaxError("objet illisible");
    // "num gen R" is a reference.
    if (isInteger(w)) {
      // Looks ahead for "gen R" after an integer. "5 0 R" gives reference {5, 0}, but in "[1 2 3]"
      // the 1 is followed by 2 and then 3, not R, so the position is rewound and 1 is returned
      // alone.
      size_t save = pos_;
      auto gen = word();
      if (isInteger(gen) && keyword("R")) {
        try {
          return Object::reference({std::stoll(std::string(w)), std::stoll(std::string(gen))});
        } catch (const std::exception&) {
          throw SyntaxError("référence hors limites");
        }
      }
      // Rewinding lets the following integer be read again as its own value.
      pos_ = save;
    }
    // Reals stay as written, for example "0.5".
    return {Object::Kind::Number, std::string(w), {}, {}, {}};
  }

 private:
  Object nameToken() {
    // The text keeps the slash and any #xx escapes as written, so "/Type" is stored as "/Type"; a
    // lone "/" gives a name with no characters after it.
    size_t start = pos_++;
    while (pos_ < d_.size() && isRegular(d_[pos_])) ++pos_;
    return {Object::Kind::Name, std::string(d_.substr(start, pos_ - start)), {}, {}, {}};
  }

  Object literalString() {
    // Counts balanced parentheses, with a backslash skipping the next byte so "\)" does not close
    // the string. For "(a(b)c)" the count goes 1, 2, 1, 0, and the stored text includes the outer
    // parentheses.
    size_t start = pos_++;
    int open = 1;
    while (pos_ < d_.size() && open > 0) {
      char c = d_[pos_++];
      if (c == '\\') ++pos_;
      else if (c == '(') ++open;
      else if (c == ')') --open;
    }
    // A backslash as the very last byte steps pos_ one past the end, which is rejected here as
    // well.
    if (open > 0 || pos_ > d_.size()) throw SyntaxError("chaîne non terminée");
    return {Object::Kind::String, std::string(d_.substr(start, pos_ - start)), {}, {}, {}};
  }

  Object hexString() {
    // Everything up to the first '>' is kept, delimiters included, without checking the digits.
    size_t start = pos_;
    size_t end = d_.find('>', pos_);
    if (end == std::string_view::npos) throw SyntaxError("chaîne hexadécimale non terminée");
    pos_ = end + 1;
    return {Object::Kind::String, std::string(d_.substr(start, pos_ - start)), {}, {}, {}};
  }

  Object dictionary(int depth) {
    // Skips "<<"; every key must be a name, and its value is parsed one level deeper.
    pos_ += 2;
    Object dict = Object::dict();
    for (;;) {
      skipWhite();
      if (pos_ + 1 < d_.size() && d_[pos_] == '>' && d_[pos_ + 1] == '>') {
        pos_ += 2;
        return dict;
      }
      if (pos_ >= d_.size() || d_[pos_] != '/') throw SyntaxError("clé de dictionnaire attendue");
      Object key = nameToken();
      Object value = object(depth + 1);
      // Keys are stored without the slash, and set replaces a repeated key in place, so the last
      // value wins but keeps the first key's position.
      dict.set(std::string_view(key.text).substr(1), std::move(value));
    }
  }

  std::string_view d_;
  size_t pos_;
};

std::string inflate(std::string_view data) {
  // inflateInit expects a zlib header, so raw deflate data fails at the first inflate call.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw SyntaxError("décompression impossible");
  std::string out;
  char buffer[16384];
  // zlib's next_in is not const; inflate only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = ::inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw SyntaxError("flux compressé illisible");
    }
    // This call produced the buffer size minus the space still free.
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > kMaxInflated) {
      inflateEnd(&z);
      throw SyntaxError("flux décompressé trop grand");
    }
    // Stopping here keeps the output of a stream whose end marker is missing; another call would
    // make no progress, zlib would return Z_BUF_ERROR, and the check above would throw.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated but usable
  }
  // The error paths above end the zlib state themselves before throwing.
  inflateEnd(&z);
  return out;
}

// Undoes the PNG predictors (one filter byte before each row).
std::string unpredict(const std::string& data, int64_t columns) {
  // Columns is taken as bytes per row, between 1 and 1048576; no /Colors or /BitsPerComponent is
  // read.
  if (columns <= 0 || columns > 1 << 20) throw SyntaxError("prédicteur invalide");
  size_t row = static_cast<size_t>(columns);
  std::string out;
  // Rows start from zeros, so the first row's "up" bytes are 0.
  std::string previous(row, '\0');
  // Each row is one filter byte plus row bytes, and a trailing partial row is dropped: with 4
  // columns and 11 bytes, rows start at 0 and 5, and the last byte is ignored.
  for (size_t pos = 0; pos + row + 1 <= data.size(); pos += row + 1) {
    unsigned char filter = static_cast<unsigned char>(data[pos]);
    std::string current = data.substr(pos + 1, row);
    for (size_t i = 0; i < row; ++i) {
      // Left is read from current, which is decoded in place, so it is already the reconstructed
      // byte.
      int left = i > 0 ? static_cast<unsigned char>(current[i - 1]) : 0;
      int up = static_cast<unsigned char>(previous[i]);
      int upLeft = i > 0 ? static_cast<unsigned char>(previous[i - 1]) : 0;
      int value = static_cast<unsigned char>(current[i]);
      switch (filter) {
        case 0: break;
        case 1: value += left; break;
        case 2: value += up; break;
        // The average is rounded down.
        case 3: value += (left + up) / 2; break;
        case 4: {
          // Paeth: the neighbour closest to left + up - upLeft wins, with ties going to left and
          // then up.
          int p = left + up - upLeft;
          int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
          value += (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
          break;
        }
        default: throw SyntaxError("prédicteur PNG inconnu");
      }
      // Sums wrap modulo 256.
      current[i] = static_cast<char>(value & 0xff);
    }
    out += current;
    previous = std::move(current);
  }
  return out;
}

}  // namespace

const Object* Object::get(std::string_view key) const {
  // A linear scan returns the first match; a non-dictionary has no entries and yields nullptr.
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

Object* Object::get(std::string_view key) {
  for (auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

void Object::set(std::string_view key, Object value) {
  // An existing key keeps its position, so the file order of entries survives rewriting.
  if (auto* existing = get(key)) {
    *existing = std::move(value);
    return;
  }
  entries.emplace_back(std::string(key), std::move(value));
}

int64_t Object::integer() const {
  // Only a Number whose text is an integer passes: "3.0" throws, as does any other kind.
  if (kind != Kind::Number || !isInteger(text)) throw SyntaxError("nombre entier attendu");
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    throw SyntaxError("nombre hors limites");
  }
}

std::string serialize(const Object& o) {
  // Recursive; scalars come back from their stored text byte for byte. A dictionary with Type =
  // /Page becomes "<< /Type /Page >>", an empty one becomes "<< >>", and an array of 1 and 2
  // becomes "[1 2]".
  switch (o.kind) {
    case Object::Kind::Null: return "null";
    // For example, {5, 0} gives "5 0 R".
    case Object::Kind::Ref: return std::to_string(o.ref.num) + " " + std::to_string(o.ref.gen) + " R";
    case Object::Kind::Array: {
      std::string out = "[";
      for (size_t i = 0; i < o.items.size(); ++i) {
        if (i) out += ' ';
        out += serialize(o.items[i]);
      }
      return out + "]";
    }
    case Object::Kind::Dict: {
      std::string out = "<<";
      for (const auto& [k, v] : o.entries) out += " /" + k + " " + serialize(v);
      return out + " >>";
    }
    // Bool, Number, Name and String all keep their text as written.
    default: return o.text;
  }
}

std::string decodeStream(const Object& dict, std::string_view data) {
  const Object* filter = dict.get("Filter");
  // A one-element filter array is treated as its only filter and an empty one as none; a chain of
  // filters throws.
  if (filter && filter->isArray()) {
    if (filter->items.size() > 1) throw SyntaxError("filtres en chaîne non pris en charge");
    filter = filter->items.empty() ? nullptr : &filter->items[0];
  }
  std::string out;
  if (!filter || filter->kind == Object::Kind::Null) out = std::string(data);
  else if (filter->isName("FlateDecode")) out = inflate(data);
  else throw SyntaxError("filtre de flux non pris en charge");

  const Object* parms = dict.get("DecodeParms");
  // Only the first parameter dictionary of an array is used, matching the single filter.
  if (parms && parms->isArray()) parms = parms->items.empty() ? nullptr : &parms->items[0];
  if (parms && parms->isDict()) {
    const Object* predictor = parms->get("Predictor");
    // A missing /Predictor means 1, no prediction. Values of 10 and above are PNG predictors, and
    // any other value throws. With /Predictor 12 /Columns 5, for example, the data is read as rows
    // of 6 bytes.
    int64_t p = predictor ? predictor->integer() : 1;
    if (p >= 10) {
      const Object* columns = parms->get("Columns");
      // /Columns defaults to 1 when absent.
      out = unpredict(out, columns ? columns->integer() : 1);
    } else if (p != 1) {
      throw SyntaxError("prédicteur non pris en charge");
    }
  }
  return out;
}

// bytes_ is only a view; load and loadAt read it later, so the caller's buffer must live as long
// as the Document.
Document::Document(std::string_view bytes) : bytes_(bytes) {
  // The last "startxref" within the file's tail.
  size_t tail = bytes.size() > 2048 ? bytes.size() - 2048 : 0;
  // rfind searches the whole file, and the match must lie in the last 2048 bytes: in a 10000-byte
  // file it must start at or after byte 7952.
  size_t at = bytes.rfind("startxref");
  if (at == std::string_view::npos || at < tail) throw SyntaxError("startxref introuvable");
  // Adding 9 skips the nine letters of "startxref".
  Parser p(bytes, at + 9);
  startXref_ = p.integer();
  // Only the first section is read with newest set, so it alone sets trailer_ and xrefStream_.
  readSection(startXref_, 0, true);
  const Object* size = trailer_.get("Size");
  if (!size) throw SyntaxError("taille du fichier absente");
  size_ = size->integer();
  // Root must be an indirect reference, which prepareDocumentTimestamp relies on.
  if (!trailer_.get("Root") || !trailer_.get("Root")->isRef()) throw SyntaxError("catalogue introuvable");
}

void Document::readSection(int64_t offset, int depth, bool newest) {
  if (depth > kMaxSections) throw SyntaxError("trop de sections de références croisées");
  // An offset reached twice throws before any parsing, so /Prev and /XRefStm cycles end.
  if (!visited_.insert(offset).second) throw SyntaxError("sections de références croisées en boucle");
  if (offset < 0 || static_cast<size_t>(offset) >= bytes_.size()) throw SyntaxError("section hors du fichier");
  Parser p(bytes_, static_cast<size_t>(offset));
  p.skipWhite();
  // Anything other than the "xref" keyword at the offset is read as a cross-reference stream
  // object.
  if (p.keyword("xref")) {
    if (newest) xrefStream_ = false;
    readTable(p.pos(), depth, newest);
  } else {
    if (newest) xrefStream_ = true;
    readStreamSection(static_cast<size_t>(offset), depth, newest);
  }
}

// Reads subsections of the form "first count" followed by count lines of "offset gen n|f" until
// the "trailer" keyword.
void Document::readTable(size_t pos, int depth, bool newest) {
  Parser p(bytes_, pos);
  for (;;) {
    if (p.keyword("trailer")) break;
    int64_t first = p.integer();
    int64_t count = p.integer();
    // Caps each subsection at ten million entries.
    if (first < 0 || count < 0 || count > 10000000) throw SyntaxError("sous-section invalide");
    for (int64_t i = 0; i < count; ++i) {
      int64_t offset = p.integer();
      int64_t gen = p.integer();
      auto type = p.word();
      // Older sections never override what a newer one says.
      if (!entries_.count(first + i) && type == "n") entries_[first + i] = {1, offset, gen};
      else if (!entries_.count(first + i) && type == "f") entries_[first + i] = {0, 0, gen};
      else if (type != "n" && type != "f") throw SyntaxError("entrée de références croisées invalide");
    }
  }
  // The trailer dictionary follows the "trailer" keyword that ended the loop.
  Object trailer = p.object();
  if (!trailer.isDict()) throw SyntaxError("trailer invalide");
  // A hybrid file lists some objects in a stream as well; those take precedence.
  if (const Object* stm = trailer.get("XRefStm")) readSection(stm->integer(), depth + 1, false);
  // Only the newest trailer is kept; older ones are read just for /XRefStm and /Prev.
  if (newest) trailer_ = trailer;
  if (const Object* prev = trailer.get("Prev")) readSection(prev->integer(), depth + 1, false);
}

void Document::readStreamSection(size_t pos, int depth, bool newest) {
  std::string data;
  // expectedNum -1 skips the object number check, since the stream's own number is not known here.
  Object dict = loadAt(static_cast<int64_t>(pos), -1, &data);
  if (!dict.isDict() || !dict.get("Type") || !dict.get("Type")->isName("XRef"))
    throw SyntaxError("section de références croisées illisible");
  std::string decoded = decodeStream(dict, data);
  const Object* w = dict.get("W");
  if (!w || !w->isArray() || w->items.size() != 3) throw SyntaxError("/W invalide");
  int64_t widths[3];
  for (int i = 0; i < 3; ++i) {
    widths[i] = w->items[i].integer();
    // Each field is 0 to 8 bytes wide.
    if (widths[i] < 0 || widths[i] > 8) throw SyntaxError("/W invalide");
  }
  std::vector<int64_t> index;
  if (const Object* idx = dict.get("Index")) {
    for (const auto& v : idx->items) index.push_back(v.integer());
  } else {
    // Without /Index, the section covers numbers 0 to /Size - 1.
    index = {0, dict.get("Size") ? dict.get("Size")->integer() : 0};
  }
  // /Index holds pairs of first number and count.
  if (index.size() % 2) throw SyntaxError("/Index invalide");
  size_t rowSize = static_cast<size_t>(widths[0] + widths[1] + widths[2]);
  size_t at = 0;
  // Reads a big-endian field of width bytes, or returns the default when the width is 0. With /W
  // [1 2 1], the row 01 00 1A 00 gives type 1, offset 26 and generation 0.
  auto field = [&](int64_t width, int64_t fallback) {
    if (width == 0) return fallback;
    int64_t v = 0;
    for (int64_t i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(decoded[at++]);
    return v;
  };
  for (size_t s = 0; s < index.size(); s += 2) {
    for (int64_t i = 0; i < index[s + 1]; ++i) {
      // The bounds check before each row keeps every field read inside decoded.
      if (at + rowSize > decoded.size()) throw SyntaxError("flux de références croisées trop court");
      int64_t type = field(widths[0], 1), second = field(widths[1], 0), third = field(widths[2], 0);
      int64_t num = index[s] + i;
      // A newer section already set this number, so it is left alone.
      if (entries_.count(num)) continue;
      // Type 2 stores the object stream's number and the index within it; other types are ignored.
      if (type == 1 || type == 2) entries_[num] = {static_cast<int>(type), second, third};
      else if (type == 0) entries_[num] = {0, 0, third};
    }
  }
  if (newest) trailer_ = dict;
  if (const Object* prev = dict.get("Prev")) readSection(prev->integer(), depth + 1, false);
}

Object Document::loadAt(int64_t offset, int64_t expectedNum, std::string* streamData) const {
  // Reads the "num gen obj" header. The generation is not compared, and expectedNum -1 skips the
  // number check.
  if (offset < 0 || static_cast<size_t>(offset) >= bytes_.size()) throw SyntaxError("objet hors du fichier");
  Parser p(bytes_, static_cast<size_t>(offset));
  int64_t num = p.integer();
  p.integer();
  if (!p.keyword("obj")) throw SyntaxError("objet attendu");
  if (expectedNum >= 0 && num != expectedNum) throw SyntaxError("références croisées erronées");
  Object o = p.object();
  if (streamData) {
    // With streamData, the object must be followed by the stream keyword; CRLF, LF or a lone CR
    // after it is skipped.
    if (!p.keyword("stream")) throw SyntaxError("flux attendu");
    size_t start = p.pos();
    if (start < bytes_.size() && bytes_[start] == '\r') ++start;
    if (start < bytes_.size() && bytes_[start] == '\n') ++start;
    const Object* length = o.get("Length");
    if (!length) throw SyntaxError("longueur de flux absente");
    // A length may itself be an object elsewhere (but never inside an object stream).
    int64_t n = length->isRef() ? load(length->ref).integer() : length->integer();
    // The length must be non-negative and the data must lie entirely inside the file.
    if (n < 0 || start + static_cast<size_t>(n) > bytes_.size()) throw SyntaxError("flux hors du fichier");
    *streamData = std::string(bytes_.substr(start, static_cast<size_t>(n)));
  }
  return o;
}

Object Document::loadFromObjectStream(int64_t streamNum, int64_t index, int64_t num) const {
  auto it = entries_.find(streamNum);
  // The object stream must itself be at a byte offset, not inside another object stream.
  if (it == entries_.end() || it->second.type != 1) throw SyntaxError("flux d'objets introuvable");
  std::string data;
  Object dict = loadAt(it->second.offset, streamNum, &data);
  std::string decoded = decodeStream(dict, data);
  // /N pairs of "number offset" open the decoded data, and each offset counts from /First. With
  // /First 20, index 1 and header "10 0 11 15", object 11 is parsed at byte 35.
  int64_t count = dict.get("N") ? dict.get("N")->integer() : 0;
  int64_t first = dict.get("First") ? dict.get("First")->integer() : 0;
  if (index < 0 || index >= count || first < 0 || static_cast<size_t>(first) > decoded.size())
    throw SyntaxError("flux d'objets invalide");
  Parser header(decoded, 0);
  int64_t offset = -1;
  // Reads pairs up to index; index < N is checked above, and the number found must match the one
  // requested.
  for (int64_t i = 0; i <= index; ++i) {
    int64_t n = header.integer();
    int64_t o = header.integer();
    if (i == index) {
      if (n != num) throw SyntaxError("flux d'objets incohérent");
      offset = o;
    }
  }
  // The object's start must fall inside the decoded data.
  if (offset < 0 || static_cast<size_t>(first + offset) >= decoded.size()) throw SyntaxError("flux d'objets invalide");
  Parser p(decoded, static_cast<size_t>(first + offset));
  return p.object();
}

Object Document::load(Ref ref) const {
  // A missing or free entry throws; the generation in ref is not compared.
  auto it = entries_.find(ref.num);
  if (it == entries_.end() || it->second.type == 0) throw SyntaxError("objet " + std::to_string(ref.num) + " introuvable");
  // For type 2, offset holds the stream's number and gen holds the index within it.
  if (it->second.type == 2) return loadFromObjectStream(it->second.offset, it->second.gen, ref.num);
  return loadAt(it->second.offset, ref.num, nullptr);
}

// Follows one level only: an object loaded through a reference is returned as found.
Object Document::resolve(const Object& o) const { return o.isRef() ? load(o.ref) : o; }

}  // namespace orvane::pdf::syntax
