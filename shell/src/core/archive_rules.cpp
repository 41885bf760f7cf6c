/*
 * Decides whether the unpacker may write an archive entry, judging only from its path, kind, mode
 * and link target. All checks work on the '/'-separated text. Paths must be relative, free of NUL
 * and "..", and must name something below the folder. Symbolic links are checked by counting
 * folder depth. Setuid and setgid bits are refused, and so are entries that are not files, folders
 * or links. The first refusal found is returned as a message.
 */
#include "core/archive_rules.hpp"

#include <sys/stat.h>

#include <vector>

namespace orvane {
namespace {

// Splits on '/' and drops empty parts, so "a//b/" gives a and b, and an empty path gives nothing.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const auto part = path.substr(start, slash - start);
    if (!part.empty()) parts.push_back(part);
    start = slash + 1;
  }
  return parts;
}

// A relative path inside the folder: not absolute, no "..", not empty.
std::optional<std::string> path_refusal(std::string_view path, std::string_view what) {
  if (path.empty()) return std::string(what) + " is empty";
  if (path.find('\0') != std::string_view::npos) return std::string(what) + " holds a NUL byte";
  if (path.front() == '/') return std::string(what) + " is absolute";
  bool named = false;
  for (const auto part : components(path)) {
    if (part == "..") return std::string(what) + " climbs out with ..";
    if (part != ".") named = true;
  }
  // A path made only of "." parts, such as "./.", points at the folder itself rather than at
  // something inside it.
  if (!named) return std::string(what) + " names the folder itself";
  return std::nullopt;
}

// Whether a symbolic link at `link_path` pointing at `target` stays inside the folder, read
// lexically: each ".." must stay at or below the folder's top.
bool link_stays_inside(std::string_view link_path, std::string_view target) {
  // Folders above the link; counting one too few only makes the check stricter.
  long depth = -1;
  // Example: the link "a/b/l" has three parts, so depth is 2, for the folders a and b. The target
  // "../../x" moves depth to 1, then 0, then 1, so it stays inside. "../../../x" reaches -1 and is
  // refused.
  for (const auto part : components(link_path)) {
    if (part != ".") ++depth;
  }
  // A link path made only of "." parts has no place inside the folder.
  if (depth < 0) return false;
  for (const auto part : components(target)) {
    if (part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> archive_entry_refusal(const ArchiveEntryInfo& entry) {
  if (auto refused = path_refusal(entry.path, "the path")) return refused;
  if (entry.mode & (S_ISUID | S_ISGID)) return std::string("setuid or setgid bit");

  // A hard link target must follow the same rules as entry paths. A symbolic link target is read
  // relative to the link, so it gets the depth check instead. The kind other leaves the switch and
  // reaches the refusal below.
  switch (entry.kind) {
    case ArchiveEntryKind::file:
    case ArchiveEntryKind::directory:
      return std::nullopt;
    case ArchiveEntryKind::hardlink:
      return path_refusal(entry.link_target, "the hard link target");
    case ArchiveEntryKind::symlink:
      if (entry.link_target.empty()) return std::string("the link target is empty");
      if (entry.link_target.find('\0') != std::string::npos) return std::string("the link target holds a NUL byte");
      if (entry.link_target.front() == '/') return std::string("the link target is absolute");
      if (!link_stays_inside(entry.path, entry.link_target)) return std::string("the link leaves the folder");
      return std::nullopt;
    case ArchiveEntryKind::other:
      break;
  }
  return std::string("devices, pipes and sockets are not unpacked");
}

}  // namespace orvane
