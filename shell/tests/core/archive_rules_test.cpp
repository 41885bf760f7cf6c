/*
 * Table-driven test of archive_entry_refusal. Each row pairs an entry (path, kind, mode, link
 * target) with whether unpacking must accept it. A row passes when the function returns no refusal
 * exactly for accepted entries. The table fixes the rules: files, folders and links that stay
 * inside the top folder pass. Refused are absolute or climbing paths, empty paths or ".", link
 * targets that climb out or are empty, the other kind, and setuid or setgid modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/archive_rules.hpp"

namespace orvane {
namespace {

using Kind = ArchiveEntryKind;

// accepted is true when the entry must come back with no refusal text.
struct EntryCase {
  ArchiveEntryInfo entry;
  bool accepted;
};

class ArchiveEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ArchiveEntries, OnlyPlainEntriesInsideTheFolderAreUnpacked) {
  const auto& c = GetParam();
  const auto refusal = archive_entry_refusal(c.entry);
  // On failure, prints the path, the link target and any refusal text so the failing row can be
  // found.
  EXPECT_EQ(!refusal.has_value(), c.accepted)
      << c.entry.path << " -> " << c.entry.link_target << (refusal ? ": " + *refusal : std::string());
}

// Symlink targets are judged from the link's own folder. orvane/web-dist/assets/home.html to
// ../index.html lands on orvane/web-dist/index.html and passes. orvane/a/b to ../../../x climbs
// from orvane/a past the top and fails. Of the special mode bits, setuid 04000 and setgid 02000
// are refused, the latter on a folder too, while sticky 01000 passes.
INSTANTIATE_TEST_SUITE_P(
    Entries, ArchiveEntries,
    ::testing::Values(
        // What a package holds.
        EntryCase{{"orvane/", Kind::directory, 0755, ""}, true},
        EntryCase{{"orvane/orvane", Kind::file, 0755, ""}, true},
        EntryCase{{"./orvane/web-dist/index.html", Kind::file, 0644, ""}, true},
        EntryCase{{"orvane/web-dist/assets/app.js", Kind::file, 0444, ""}, true},
        EntryCase{{"orvane/web-dist/latest.html", Kind::symlink, 0777, "index.html"}, true},
        EntryCase{{"orvane/web-dist/assets/home.html", Kind::symlink, 0777, "../index.html"}, true},
        EntryCase{{"orvane/bin", Kind::symlink, 0777, "."}, true},
        EntryCase{{"orvane/tools/run", Kind::symlink, 0777, "../orvane"}, true},
        EntryCase{{"orvane/desktop-api2", Kind::hardlink, 0755, "orvane/desktop-api"}, true},
        EntryCase{{"orvane/x", Kind::file, 01755, ""}, true},  // the sticky bit is harmless
        // Paths leaving the folder.
        EntryCase{{"/etc/cron.d/x", Kind::file, 0644, ""}, false},
        EntryCase{{"../orvane/orvane", Kind::file, 0755, ""}, false},
        EntryCase{{"orvane/../../x", Kind::file, 0644, ""}, false},
        EntryCase{{"orvane/web-dist/..", Kind::directory, 0755, ""}, false},
        EntryCase{{"orvane/./../x", Kind::file, 0644, ""}, false},
        EntryCase{{"", Kind::file, 0644, ""}, false},
        EntryCase{{".", Kind::directory, 0755, ""}, false},
        EntryCase{{"./", Kind::directory, 0755, ""}, false},
        // Links leaving the folder.
        EntryCase{{"orvane/etc", Kind::symlink, 0777, "/etc"}, false},
        EntryCase{{"orvane/up", Kind::symlink, 0777, "../.."}, false},
        EntryCase{{"orvane/up", Kind::symlink, 0777, "../../home"}, false},
        EntryCase{{"top", Kind::symlink, 0777, ".."}, false},
        EntryCase{{"orvane/a/b", Kind::symlink, 0777, "../../../x"}, false},
        EntryCase{{"orvane/a/b", Kind::symlink, 0777, "c/../../../../x"}, false},
        EntryCase{{"orvane/./b", Kind::symlink, 0777, "../../x"}, false},
        EntryCase{{"orvane/empty", Kind::symlink, 0777, ""}, false},
        EntryCase{{"orvane/passwd", Kind::hardlink, 0644, "/etc/passwd"}, false},
        EntryCase{{"orvane/passwd", Kind::hardlink, 0644, "../../etc/passwd"}, false},
        // Special files and privileges.
        EntryCase{{"orvane/sda", Kind::other, 0660, ""}, false},
        EntryCase{{"orvane/orvane", Kind::file, 04755, ""}, false},
        EntryCase{{"orvane/desktop-api", Kind::file, 02755, ""}, false},
        EntryCase{{"orvane/shared", Kind::directory, 02775, ""}, false}));

}  // namespace
}  // namespace orvane
