#pragma once
// The portable project file: every project record of an account in one JSON document that
// another account, or another installation, can restore.
//
// Lists are in creation order (risks in register order); each record's `id` is its position
// in its list (1, 2, …) and references between records use those positions, so a file says
// nothing about the store it came from. Keys come in a fixed order, so that exporting a
// restored project gives the same text again.

#include "store/project_file_repo.hpp"

#include <boost/json.hpp>

#include <stdexcept>
#include <string>

namespace orvane::api {

constexpr int64_t kProjectFileVersion = 1;

// The file of `data` (read from the store), stamped with `exportedAt`.
boost::json::object projectFileJson(const store::ProjectData& data, const std::string& exportedAt);

// A file refused as a whole; the message is the French sentence for the user.
class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole file. References stay the file's ids; each of them is known to name
// a record of the file. Throws ProjectFileError naming the first fault with its JSON path
// ("planning.taches[3].sectionId", positions from 0). Moments the file lacks become `now`.
store::ProjectData readProjectFile(const boost::json::object& file, const std::string& now);

}  // namespace orvane::api
