#pragma once
// Writing records into JSON answers: an empty optional field is written as null.

#include <boost/json.hpp>

#include <optional>

namespace orvane::api {

template <class T>
boost::json::value orNull(const std::optional<T>& v) {
  return v ? boost::json::value(*v) : boost::json::value(nullptr);
}

}  // namespace orvane::api
