#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

enum class ArchiveEntryKind { file, directory, symlink, hardlink, other };

// One entry of a package archive, as the unpacker sees it before writing anything.
struct ArchiveEntryInfo {
  std::string path;
  ArchiveEntryKind kind = ArchiveEntryKind::file;
  unsigned mode = 0644;     // permission bits, setuid and setgid included
  std::string link_target;  // symbolic link text, or the path a hard link repeats
};

// Why an entry may not be unpacked, or nothing when it may: absolute paths, ".." anywhere,
// links that leave the folder, devices and other special files, setuid and setgid are all
// refused.
std::optional<std::string> archive_entry_refusal(const ArchiveEntryInfo& entry);

}  // namespace orvane
