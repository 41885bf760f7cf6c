#pragma once
// A PAdES document time stamp added to a finished PDF as an incremental update: the original
// bytes stay as they are, and an update appends a /DocTimeStamp signature dictionary
// (/SubFilter /ETSI.RFC3161) in an invisible signature field of the first page, the catalog's
// form, and a cross-reference section of the kind the file already uses. /ByteRange covers
// the whole new file except the /Contents hex string, which receives the DER time-stamp token.

#include "export/pdf_objects.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::pdf {

// Room for the token with the authority's certificate chain.
inline constexpr size_t kTimestampCapacity = 16384;

struct TimestampSlot {
  std::string pdf;            // the whole new file, /Contents still zero-filled
  size_t contentsStart = 0;   // offset of the '<' of /Contents
  size_t contentsEnd = 0;     // offset just after its '>'
  size_t capacity = 0;        // token bytes that fit

  // The two byte ranges the time stamp covers, in file order.
  std::string_view before() const { return std::string_view(pdf).substr(0, contentsStart); }
  std::string_view after() const { return std::string_view(pdf).substr(contentsEnd); }
};

// Throws syntax::SyntaxError when the file cannot take an update (unreadable, encrypted).
TimestampSlot prepareDocumentTimestamp(std::string_view pdf, size_t capacity = kTimestampCapacity);
// The finished file: the DER token written into the slot's /Contents. syntax::SyntaxError
// when it does not fit.
std::string fillDocumentTimestamp(TimestampSlot slot, std::string_view token);

}  // namespace orvane::pdf
