#pragma once
// Reading JSON request bodies with French refusals. Every reader throws HttpError(400) with a
// sentence naming the field, so a handler never stores a half-checked value.

#include "http/message.hpp"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::api {

// The body as a JSON object; 400 when it is not one.
boost::json::object parseObject(const http::Request& req);

class Fields {
 public:
  explicit Fields(const boost::json::object& obj) : obj_(obj) {}

  bool has(std::string_view key) const { return obj_.contains(key); }
  // True when the key is present with a non-null value.
  bool hasValue(std::string_view key) const;

  // Text, trimmed; missing or null gives nullopt, a blank text gives nullopt too.
  std::optional<std::string> optText(std::string_view key) const;
  // Trimmed text that must be present and not blank; `message` is the refusal.
  std::string requiredText(std::string_view key, const std::string& message) const;
  // Whole number (a JSON integer, or a double with no fraction).
  std::optional<int64_t> optInt(std::string_view key) const;
  int64_t requiredInt(std::string_view key, const std::string& message) const;
  std::optional<double> optNumber(std::string_view key) const;
  std::optional<bool> optBool(std::string_view key) const;
  const boost::json::value* raw(std::string_view key) const;

 private:
  [[noreturn]] void wrongType(std::string_view key, const char* what) const;
  const boost::json::object& obj_;
};

std::string trim(std::string_view s);

}  // namespace orvane::api
