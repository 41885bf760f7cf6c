/*
 * Reads the release notes file whole into memory and passes its text to the changelog parser.
 */
#include "app/changelog_file.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

namespace orvane {

std::vector<domain::ChangelogRelease> readChangelog(const std::filesystem::path& file) {
  if (file.empty()) return {};
  std::error_code ec;
  std::ifstream in;
  // The error_code overload does not throw: a missing file or a directory leaves the stream
  // closed, and the function returns no releases.
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "desktop-api: notes de version introuvables (" << file.string() << ") : le changelog sera vide\n";
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return domain::parseChangelog(text.str());
}

}  // namespace orvane
