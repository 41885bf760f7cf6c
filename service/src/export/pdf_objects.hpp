#pragma once
// Just enough of the PDF file structure to append an incremental update to a finished file:
// its objects (parsed, changed and written back), and its cross-reference sections, whether
// classic tables or cross-reference streams (with objects packed in object streams).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::pdf::syntax {

// The file cannot be read as a PDF (or uses something this reader does not handle).
class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Ref {
  int64_t num = 0;
  int64_t gen = 0;
  bool operator==(const Ref&) const = default;
};

struct Object {
  enum class Kind { Null, Bool, Number, Name, String, Array, Dict, Ref };
  Kind kind = Kind::Null;
  // Null, Bool, Number, Name (with its slash) and String (with its delimiters) keep their text
  // as written, so they are written back byte for byte.
  std::string text;
  std::vector<Object> items;                          // Array
  std::vector<std::pair<std::string, Object>> entries;  // Dict; keys without the slash, in file order
  Ref ref;                                            // Ref

  static Object name(std::string_view n) { return {Kind::Name, "/" + std::string(n), {}, {}, {}}; }
  static Object number(int64_t n) { return {Kind::Number, std::to_string(n), {}, {}, {}}; }
  static Object reference(Ref r) { return {Kind::Ref, {}, {}, {}, r}; }
  static Object dict() { return {Kind::Dict, {}, {}, {}, {}}; }
  static Object array() { return {Kind::Array, {}, {}, {}, {}}; }

  bool isDict() const { return kind == Kind::Dict; }
  bool isArray() const { return kind == Kind::Array; }
  bool isRef() const { return kind == Kind::Ref; }
  bool isName(std::string_view n) const { return kind == Kind::Name && text.size() == n.size() + 1 && text.substr(1) == n; }
  // An entry of a dictionary, or none.
  const Object* get(std::string_view key) const;
  Object* get(std::string_view key);
  // Replaces the entry or appends it.
  void set(std::string_view key, Object value);
  // The whole number of a Number; SyntaxError otherwise.
  int64_t integer() const;
};

// The object written in PDF syntax.
std::string serialize(const Object& o);

// A parsed file: its bytes, and where each object lives according to its cross-reference
// sections (the newest section wins).
class Document {
 public:
  // Reads the cross-reference chain of a whole file. Throws SyntaxError.
  explicit Document(std::string_view bytes);

  // The latest trailer (the dictionary of a classic trailer or of a cross-reference stream).
  const Object& trailer() const { return trailer_; }
  // True when the latest cross-reference section is a stream.
  bool usesXrefStream() const { return xrefStream_; }
  int64_t startXref() const { return startXref_; }
  // Object numbers below this one are in use or free.
  int64_t size() const { return size_; }

  // The object with that number, following the cross-reference; SyntaxError when absent.
  Object load(Ref ref) const;
  // A value itself, or the object a reference names.
  Object resolve(const Object& o) const;

 private:
  struct Entry {
    int type = 0;          // 1: at an offset; 2: inside an object stream
    int64_t offset = 0;    // type 1: the byte offset; type 2: the object stream's number
    int64_t gen = 0;       // type 1: generation; type 2: index in the stream
  };
  void readSection(int64_t offset, int depth, bool newest);
  void readTable(size_t pos, int depth, bool newest);
  void readStreamSection(size_t pos, int depth, bool newest);
  Object loadAt(int64_t offset, int64_t expectedNum, std::string* streamData) const;
  Object loadFromObjectStream(int64_t streamNum, int64_t index, int64_t num) const;

  std::string_view bytes_;
  std::map<int64_t, Entry> entries_;
  std::set<int64_t> visited_;  // sections read, against /Prev loops
  Object trailer_;
  bool xrefStream_ = false;
  int64_t startXref_ = 0;
  int64_t size_ = 0;
};

// Decodes a stream's data for its /Filter (none or /FlateDecode) and /DecodeParms (PNG
// predictors). Throws SyntaxError.
std::string decodeStream(const Object& dict, std::string_view data);

}  // namespace orvane::pdf::syntax
