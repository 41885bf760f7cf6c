/*
 * Holds the text helpers and the cross-element check of a planning import. Case folding walks
 * UTF-8 one code point at a time: nextCodePoint decodes, lowerCodePoint maps and appendCodePoint
 * re-encodes, while a malformed byte travels as a negative value so it comes back out unchanged.
 * Refusals are built from elementLabel and elementError, so each names the faulty element by its
 * 1-based position. checkImport checks sections, then task indices, then dependencies, then
 * exceptions, then cycles, and only once all of these pass does it overwrite the import's links
 * and exceptions with their de-duplicated lists.
 */
#include "domain/gantt_import.hpp"

#include "domain/dependency_graph.hpp"
#include "domain/rule_error.hpp"
#include "domain/section_rules.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace orvane::domain {

namespace {

// Reads one code point from `s` at `i`; a malformed byte is taken as a code point of its own
// (returned negative) so that it is copied through unchanged.
int32_t nextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three, 11110xxx
  // four; a continuation byte or 0xF8 and above gives 0. For example 0xC3 >> 5 is 6, so two bytes.
  size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > s.size()) {
    ++i;
    // The byte b is returned as -b-1, so even 0x00 becomes -1 and never collides with a real code
    // point; 0xFF becomes -256. Only one byte is consumed.
    return -static_cast<int32_t>(c) - 1;
  }
  int32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < length; ++k) {
    // A lead byte without its continuation bytes is passed on alone, and the bytes after it are
    // read again on their own.
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return -static_cast<int32_t>(c) - 1;
    }
    // For "É" (0xC3 0x89): (0x03 << 6) | 0x09 = 0xC9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

// Negative values restore the byte nextCodePoint took: -(-256) - 1 = 255. Others are encoded in
// one to four bytes by range.
void appendCodePoint(std::string& out, int32_t cp) {
  if (cp < 0) {
    out.push_back(static_cast<char>(-cp - 1));
  } else if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Lower case of the capitals a section name plausibly holds: Latin with its accented letters,
// Greek and Cyrillic.
int32_t lowerCodePoint(int32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp < 0xC0) return cp;
  // Latin-1 capitals 0xC0–0xDE move up by 0x20 (É 0xC9 to é 0xE9), except 0xD7, the multiplication
  // sign.
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;
  if (cp == 0x130) return 'i';
  if (cp == 0x178) return 0xFF;
  // Latin Extended-A pairs capitals with the next code point, on even or odd positions.
  bool evenPairs = (cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177) ||
                   (cp >= 0x1E00 && cp <= 0x1E95) || (cp >= 0x1EA0 && cp <= 0x1EFF);
  // For example 0x100 (Ā) becomes 0x101, and an odd code point in these ranges is already lower
  // case.
  if (evenPairs) return cp % 2 == 0 ? cp + 1 : cp;
  bool oddPairs = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  // Here the capital sits on the odd position: 0x139 (Ĺ) becomes 0x13A.
  if (oddPairs) return cp % 2 == 1 ? cp + 1 : cp;
  // Greek capitals 0x391–0x3A9 move up by 0x20; 0x3A2 is left out because it is no letter.
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  // Cyrillic 0x400–0x40F map 0x50 higher (to 0x450–0x45F), unlike 0x410–0x42F above.
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  return cp;
}

// The 1-based position a user reads for an index of the import, without overflowing on the
// largest number a file may carry.
std::string position(int64_t index) {
  // A non-negative index is raised in unsigned arithmetic, so 9223372036854775807 prints as
  // 9223372036854775808; a negative one prints as index + 1, so -1 shows as 0.
  return index < 0 ? std::to_string(index + 1) : std::to_string(static_cast<uint64_t>(index) + 1);
}

}  // namespace

std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The output can be shorter than the input: İ (two bytes) folds to the single byte 'i'.
  for (size_t i = 0; i < text.size();) appendCodePoint(out, lowerCodePoint(nextCodePoint(text, i)));
  return out;
}

bool sameSectionName(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

std::string elementLabel(std::string_view kind, size_t index, std::string_view name) {
  // index 11 is shown as "Tâche 12".
  std::string label = std::string(kind) + " " + std::to_string(index + 1);
  if (!name.empty()) label += " « " + std::string(name) + " »";
  return label;
}

std::string elementError(std::string_view label, std::string_view message) {
  std::string out = std::string(label) + " : ";
  // An empty message yields just "<label> : ".
  if (message.empty()) return out;
  size_t i = 0;
  // Only the first code point is lowered: "La section…" becomes "Section 1 : la section…".
  appendCodePoint(out, lowerCodePoint(nextCodePoint(message, i)));
  out += message.substr(i);
  return out;
}

std::vector<size_t> sectionStorageOrder(const std::vector<ImportSection>& sections) {
  std::vector<size_t> order(sections.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts positions, not sections; stable, so orders {2, 1, 1} give [1, 2, 0].
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sections[a].order < sections[b].order; });
  return order;
}

void checkImport(PlanningImport& im) {
  if (im.sections.empty()) throw RuleError("L'import doit contenir au moins une section.");
  for (size_t i = 0; i < im.sections.size(); ++i) {
    const auto& s = im.sections[i];
    // Faults from the section rules are caught and thrown again with the section's label in front.
    try {
      checkSectionName(s.name);
      checkSectionPhase(s.phase);
    } catch (const RuleError& e) {
      throw RuleError(elementError(elementLabel("Section", i, s.name), e.what()));
    }
  }

  auto inRange = [](const std::optional<int64_t>& index, size_t size) {
    // An absent index passes; the cast is made only after the negative test, so comparing with the
    // unsigned size is exact.
    return !index || (*index >= 0 && static_cast<uint64_t>(*index) < size);
  };
  for (size_t i = 0; i < im.tasks.size(); ++i) {
    const auto& t = im.tasks[i];
    auto label = elementLabel("Tâche", i, t.task.title);
    // The index is dereferenced only when inRange failed, which needs it present.
    if (!inRange(t.sectionIndex, im.sections.size()))
      throw RuleError(elementError(label, "La section n° " + position(*t.sectionIndex) +
                                              " n'existe pas dans l'import."));
    if (!inRange(t.milestoneIndex, im.milestones.size()))
      throw RuleError(elementError(label, "Le jalon n° " + position(*t.milestoneIndex) +
                                              " n'existe pas dans l'import."));
  }

  auto missingTask = [&](const std::string& label, int64_t index) {
    return RuleError(elementError(label, "La tâche n° " + position(index) + " n'existe pas dans l'import."));
  };
  std::vector<ImportLink> links;
  std::set<std::pair<int64_t, int64_t>> seenLinks;
  for (size_t i = 0; i < im.dependencies.size(); ++i) {
    const auto& d = im.dependencies[i];
    auto label = elementLabel("Dépendance", i);
    // Both ends are checked and the first one out of range is reported.
    for (int64_t index : {d.taskIndex, d.dependsOnTaskIndex})
      if (!inRange(index, im.tasks.size())) throw missingTask(label, index);
    if (d.taskIndex == d.dependsOnTaskIndex)
      throw RuleError(elementError(label, "Une tâche ne peut pas dépendre d'elle-même."));
    // A file may list one link twice; the planning holds it once.
    if (seenLinks.emplace(d.taskIndex, d.dependsOnTaskIndex).second) links.push_back(d);
  }

  // Of several exceptions for one task and day, the last one written is the one that counts.
  std::map<std::pair<int64_t, std::string>, size_t> lastOfDay;
  for (size_t i = 0; i < im.recurrenceExceptions.size(); ++i) {
    const auto& x = im.recurrenceExceptions[i];
    auto label = elementLabel("Exception", i);
    if (!inRange(x.taskIndex, im.tasks.size())) throw missingTask(label, x.taskIndex);
    // The cast is sound because inRange has just checked the index.
    if (!im.tasks[static_cast<size_t>(x.taskIndex)].task.isRecurring)
      throw RuleError(elementError(label, "Cette tâche n'est pas une tâche quotidienne."));
    // A later entry for the same task and date overwrites the earlier position.
    lastOfDay[{x.taskIndex, x.exception.date}] = i;
  }
  std::vector<ImportException> exceptions;
  // A second pass keeps only the recorded entries, in the file's order; exceptions 0 and 2 on one
  // task and day keep only 2.
  for (size_t i = 0; i < im.recurrenceExceptions.size(); ++i) {
    const auto& x = im.recurrenceExceptions[i];
    if (lastOfDay[{x.taskIndex, x.exception.date}] == i) exceptions.push_back(x);
  }

  std::vector<DependencyEdge> edges;
  edges.reserve(links.size());
  for (const auto& l : links) edges.push_back({l.taskIndex, l.dependsOnTaskIndex});
  // The cycle test runs on the de-duplicated links. The second argument marks the refusal as a
  // conflict.
  if (hasCycle(edges)) throw RuleError("Les dépendances importées forment un cycle.", true);

  // Reached only after every check above has passed, so a refused import keeps its lists as they
  // came.
  im.dependencies = std::move(links);
  im.recurrenceExceptions = std::move(exceptions);
}

}  // namespace orvane::domain
