#pragma once
// Reads the release notes once at start. A missing or unreadable file gives no releases: the
// service starts all the same and the changelog answers an empty list.

#include "domain/changelog.hpp"

#include <filesystem>
#include <vector>

namespace orvane {

std::vector<domain::ChangelogRelease> readChangelog(const std::filesystem::path& file);

}  // namespace orvane
