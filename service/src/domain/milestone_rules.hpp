#pragma once
// The milestone record and the checks of its fields.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::domain {

struct Milestone {
  int64_t id = 0;
  std::string name;
  std::string date;
  std::optional<std::string> description;
  std::string color;
  std::string createdAt, updatedAt;
};

// "#rrggbb" with hexadecimal digits of either case.
bool isHexColor(std::string_view text);

// Copies the keys present in `body` onto `m` (all of name, date and colour are required when
// creating) and checks them. Throws http::HttpError(400) with a French sentence. Texts are
// trimmed (a blank description is none); the colour is stored in lower case.
void applyMilestoneFields(Milestone& m, const boost::json::object& body, bool creating);

}  // namespace orvane::domain
