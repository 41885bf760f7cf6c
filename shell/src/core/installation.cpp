/*
 * Replaces an installation folder with a downloaded package in guarded steps. install_package
 * refuses package-manager or read-only installations, unpacks the tar stream into a staging folder
 * beside the target, and checks the unpacked tree and its VERSION file. It then swaps staging and
 * target with renameat2 RENAME_EXCHANGE. The Staging guard deletes the staging folder on every
 * exit, which after a successful exchange holds the old installation. Staging names carry the
 * process id, so remove_update_leftovers can tell folders of dead processes from those still in
 * use.
 */
#include "core/installation.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/archive_rules.hpp"

namespace orvane {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPackageKindFile = "package-kind";

std::string errno_text() { return std::strerror(errno); }

// The first `limit` bytes of a small text file, blanks around it removed; nothing when it is
// not a regular file.
std::optional<std::string> read_small_text(const fs::path& file, std::size_t limit = 256) {
  // lstat is used instead of stat, so a symbolic link with the file's name counts as no file.
  struct stat info{};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads at most `limit` bytes and shrinks the string to what was read: a 5-byte "deb\n\n" yields
  // five bytes, then "deb" after trimming.
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const auto first = text.find_first_not_of(" \t\r\n");
  // A file holding only blanks gives an empty string, not nothing.
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool writable_folder(const fs::path& folder) {
  // AT_EACCESS checks with the effective ids. Search permission (X_OK) is needed as well, because
  // renaming an entry requires entering the folder.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool executable_file(const fs::path& file) {
  struct stat info{};
  // Only the owner's execute bit counts, and links are not followed.
  return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

bool regular_file(const fs::path& file) {
  struct stat info{};
  return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool real_folder(const fs::path& folder) {
  struct stat info{};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string_view without_v(std::string_view version) {
  // Only one leading 'v' goes: "vv1" becomes "v1".
  if (!version.empty() && version.front() == 'v') version.remove_prefix(1);
  return version;
}

// Owners that free libarchive's reader and disk writer on every early return from unpack.
struct ArchiveReader {
  archive* a = archive_read_new();
  ~ArchiveReader() { archive_read_free(a); }
};
struct DiskWriter {
  archive* a = archive_write_disk_new();
  ~DiskWriter() { archive_write_free(a); }
};

ArchiveEntryKind kind_of(archive_entry* entry) {
  // Tested before the file type, because a hardlink entry may also carry the regular-file type.
  if (archive_entry_hardlink(entry)) return ArchiveEntryKind::hardlink;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return ArchiveEntryKind::file;
    case AE_IFDIR: return ArchiveEntryKind::directory;
    case AE_IFLNK: return ArchiveEntryKind::symlink;
    default: return ArchiveEntryKind::other;
  }
}

// Unpacks every entry under `dest` after checking it; false with the reason in `why`.
bool unpack(int fd, const fs::path& dest, std::string& why) {
  // The descriptor's offset may be anywhere, so reading starts again from offset zero.
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    why = "cannot rewind the package: " + errno_text();
    return false;
  }
  ArchiveReader in;
  DiskWriter out;
  // gzip only: other decompressors may fall back to running outside programs.
  archive_read_support_format_tar(in.a);
  if (archive_read_support_filter_gzip(in.a) != ARCHIVE_OK) {
    why = "gzip support is missing";
    return false;
  }
  // SECURE_SYMLINKS and SECURE_NODOTDOT make libarchive refuse to write through symbolic links or
  // along ".." paths. Ownership is not among the options, so the files belong to the running user.
  archive_write_disk_set_options(out.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                            ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                            ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  // Reads the package in blocks of 64 KiB.
  if (archive_read_open_fd(in.a, fd, 1 << 16) != ARCHIVE_OK) {
    why = std::string("not an archive: ") + archive_error_string(in.a);
    return false;
  }

  archive_entry* entry = nullptr;
  std::size_t entries = 0;
  while (true) {
    const int r = archive_read_next_header(in.a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) {
      why = std::string("unreadable archive: ") + (archive_error_string(in.a) ? archive_error_string(in.a) : "");
      return false;
    }
    const char* name = archive_entry_pathname(entry);
    const char* hardlink = archive_entry_hardlink(entry);
    const char* symlink = archive_entry_symlink(entry);
    // The link target is the hardlink's path for a hardlink, the link text for a symlink, and
    // empty otherwise.
    ArchiveEntryInfo info{name ? name : "", kind_of(entry), static_cast<unsigned>(archive_entry_perm(entry)),
                          hardlink ? hardlink : (symlink ? symlink : "")};
    // Each entry is judged before any of it is written, and the first refused entry ends the whole
    // unpack.
    if (auto refusal = archive_entry_refusal(info)) {
      why = "refused entry " + info.path + ": " + *refusal;
      return false;
    }
    // The name is rewritten under dest only after it passed the refusal check.
    archive_entry_set_pathname(entry, (dest / info.path).c_str());
    // A hardlink target is also placed under dest, while symlink text is written as stored.
    if (info.kind == ArchiveEntryKind::hardlink) archive_entry_set_hardlink(entry, (dest / info.link_target).c_str());
    if (archive_write_header(out.a, entry) != ARCHIVE_OK) {
      why = "cannot write " + info.path + ": " + archive_error_string(out.a);
      return false;
    }
    // Only regular files with content have data blocks. Offsets are passed on so that holes in
    // sparse entries are kept.
    if (info.kind == ArchiveEntryKind::file && archive_entry_size(entry) > 0) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      int rr;
      while ((rr = archive_read_data_block(in.a, &block, &size, &offset)) == ARCHIVE_OK) {
        if (archive_write_data_block(out.a, block, size, offset) != ARCHIVE_OK) {
          why = "cannot write " + info.path + ": " + archive_error_string(out.a);
          return false;
        }
      }
      // The block loop ends on ARCHIVE_EOF for a complete entry, and any other result is a read
      // error.
      if (rr != ARCHIVE_EOF) {
        why = "unreadable archive: " + std::string(archive_error_string(in.a) ? archive_error_string(in.a) : "");
        return false;
      }
    }
    if (archive_write_finish_entry(out.a) != ARCHIVE_OK) {
      why = "cannot finish " + info.path + ": " + archive_error_string(out.a);
      return false;
    }
    ++entries;
  }
  if (archive_write_close(out.a) != ARCHIVE_OK) {
    why = std::string("cannot finish unpacking: ") + archive_error_string(out.a);
    return false;
  }
  // A readable archive with no entries is refused.
  if (entries == 0) {
    why = "the archive is empty";
    return false;
  }
  return true;
}

// Where the installation lies inside the staging folder: the folder itself when it holds the
// files, else its one sub-folder (a package wraps them in "orvane/").
fs::path installation_root(const fs::path& staging) {
  // symlink_status makes a VERSION entry of any kind, link included, mark staging as the root.
  if (fs::exists(fs::symlink_status(staging / "VERSION"))) return staging;
  std::error_code ec;
  fs::path only;
  int count = 0;
  // If the folder cannot be listed, count stays zero and staging itself is returned.
  for (const auto& item : fs::directory_iterator(staging, ec)) {
    ++count;
    only = item.path();
  }
  // Exactly one item, and it must be a real folder; a lone file or a link to a folder leaves
  // staging as the root.
  if (count == 1 && real_folder(only)) return only;
  return staging;
}

// Signal 0 only probes. EPERM means a process with that id exists but may not be signalled.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the folder when it goes out of scope; an empty path means mkdtemp never succeeded and
// nothing is removed.
struct Staging {
  fs::path path;
  ~Staging() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

std::optional<std::string> installation_refusal(const fs::path& install_dir) {
  // Only a package-kind file reading exactly "deb" after trimming refuses here; any other text, or
  // no file, goes on to the writability check.
  if (const auto kind = read_small_text(install_dir / kPackageKindFile); kind && *kind == "deb") {
    return std::string(kDebianInstallationMessage);
  }
  // The parent must be writable too, because the exchange renames entries inside it.
  if (!writable_folder(install_dir) || !writable_folder(install_dir.parent_path())) {
    return std::string(kInstallationNotWritableMessage);
  }
  return std::nullopt;
}

std::optional<std::string> staged_installation_problem(const fs::path& root, std::string_view version) {
  if (!executable_file(root / "orvane") || !executable_file(root / "desktop-api") ||
      !real_folder(root / "web-dist") || !regular_file(root / "web-dist" / "index.html")) {
    return std::string(kPackageIncompleteMessage);
  }
  const auto staged_version = read_small_text(root / "VERSION");
  if (!staged_version) return std::string(kPackageIncompleteMessage);
  // "v1.2.0" and "1.2.0" match, while "1.2" and "1.2.0" do not.
  if (without_v(*staged_version) != without_v(version)) return std::string(kPackageVersionMessage);
  return std::nullopt;
}

Result<int> create_download_file(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Failure{ec.message()};
  // The pid keeps the names of two processes apart, and mkstemp replaces the six X's.
  std::string name = (folder / ("orvane-download-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Failure{errno_text()};
  // Nameless from now on: closing it, or the process ending, frees it.
  ::unlink(name.c_str());
  return fd;
}

Result<bool> install_package(int package_fd, const fs::path& install_dir, std::string_view version,
                             std::string* log) {
  // Keeps only the last note; each failure path calls it once just before returning.
  const auto note = [log](std::string text) {
    if (log) *log = std::move(text);
  };
  if (auto refusal = installation_refusal(install_dir)) {
    note("installation folder refused");
    return Failure{*refusal};
  }
  std::error_code ec;
  // The target is resolved through links, so the staging folder is created beside the real folder
  // and the exchange swaps real folders.
  const fs::path target = fs::canonical(install_dir, ec);
  if (ec) {
    note("cannot resolve the installation folder: " + ec.message());
    return Failure{kExchangeFailedMessage};
  }
  struct stat target_info{};
  // The old folder's mode is read now so the new folder can receive it before the swap.
  if (::stat(target.c_str(), &target_info) != 0) {
    note("cannot read the installation folder: " + errno_text());
    return Failure{kExchangeFailedMessage};
  }

  Staging staging;
  // Staging is created in the target's own parent, because renameat2 cannot exchange across
  // filesystems.
  std::string name = (target.parent_path() / (std::string(kStagingPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(name.data())) {
    note("cannot create the staging folder: " + errno_text());
    return Failure{kInstallationNotWritableMessage};
  }
  // Set only after mkdtemp succeeded, so the guard never deletes a path it did not create.
  staging.path = name;

  std::string why;
  if (!unpack(package_fd, staging.path, why)) {
    note(why);
    return Failure{kPackageInvalidMessage};
  }
  const fs::path root = installation_root(staging.path);
  if (auto problem = staged_installation_problem(root, version)) {
    note("the unpacked package was refused");
    return Failure{*problem};
  }
  // The new folder takes the place, and the permissions, of the old one.
  if (::chmod(root.c_str(), target_info.st_mode & 07777) != 0) {
    note("cannot set the new folder's permissions: " + errno_text());
    return Failure{kExchangeFailedMessage};
  }
  // RENAME_EXCHANGE swaps both names in one step, so the install path always names a complete
  // installation. When root is a sub-folder of staging, the old installation lands in that
  // sub-folder and is still removed with the staging folder.
  if (::renameat2(AT_FDCWD, root.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    note("cannot exchange the folders: " + errno_text());
    return Failure{kExchangeFailedMessage};
  }
  // The staging folder now holds the old installation; it goes with it.
  return true;
}

void remove_update_leftovers(const fs::path& install_dir) {
  std::error_code ec;
  const fs::path target = fs::canonical(install_dir, ec);
  if (ec) return;
  for (const auto& item : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = item.path().filename().string();
    // Only names of the form prefix, pid, '-', suffix are touched; anything else beside the
    // installation is left alone.
    if (name.rfind(kStagingPrefix, 0) != 0) continue;
    const std::string rest = name.substr(kStagingPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    pid_t pid = 0;
    try {
      // A pid field that does not begin with a number throws, and that folder is kept.
      pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    } catch (const std::exception&) {
      continue;
    }
    // Folders of this process and of any living process are kept, while a parsed pid of zero or
    // below is removed without a probe.
    if (pid == ::getpid() || (pid > 0 && process_alive(pid))) continue;
    std::error_code ignored;
    fs::remove_all(item.path(), ignored);
  }
}

}  // namespace orvane
