/*
 * Reads JSON request bodies and typed fields out of a body object, turning every parse or type
 * fault into a 400 whose message names the field. Fields wraps a reference to an object, so the
 * object must outlive it. Each reader treats a missing key and a null alike as no value, refuses a
 * value of the wrong JSON type and otherwise converts it. optText is the base of requiredText, and
 * optInt of requiredInt.
 */
#include "api/json_input.hpp"

#include <cmath>

namespace orvane::api {

namespace json = boost::json;

std::string trim(std::string_view s) {
  // Only these ASCII whitespace bytes are trimmed; other Unicode spaces stay in the text.
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

json::object parseObject(const http::Request& req) {
  if (req.body.empty()) throw http::badRequest("Le corps de la requête est vide.");
  boost::system::error_code ec;
  json::parse_options opts;
  // Nesting beyond 64 levels is a parse error, answered with the same invalid-JSON refusal.
  opts.max_depth = 64;
  json::value v = json::parse(req.body, ec, {}, opts);
  if (ec) throw http::badRequest("Le corps de la requête n'est pas un JSON valide.");
  if (!v.is_object()) throw http::badRequest("Le corps de la requête doit être un objet JSON.");
  // The object is moved out of the parsed value instead of copied.
  return std::move(v.as_object());
}

void Fields::wrongType(std::string_view key, const char* what) const {
  throw http::badRequest("Le champ « " + std::string(key) + " » doit être " + what + ".");
}

bool Fields::hasValue(std::string_view key) const {
  auto* v = obj_.if_contains(key);
  return v && !v->is_null();
}

const json::value* Fields::raw(std::string_view key) const { return obj_.if_contains(key); }

std::optional<std::string> Fields::optText(std::string_view key) const {
  auto* v = obj_.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) wrongType(key, "un texte");
  std::string t = trim(v->as_string());
  // A text of only spaces counts as absent, so "  " gives nullopt just like a missing key.
  if (t.empty()) return std::nullopt;
  return t;
}

std::string Fields::requiredText(std::string_view key, const std::string& message) const {
  auto* v = obj_.if_contains(key);
  // The type is checked before optText so that a number here gets the wrong-type message, not the
  // caller's missing-field message.
  if (v && !v->is_null() && !v->is_string()) wrongType(key, "un texte");
  auto t = optText(key);
  if (!t) throw http::badRequest(message);
  return *t;
}

std::optional<int64_t> Fields::optInt(std::string_view key) const {
  auto* v = obj_.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64()) return v->as_int64();
  // A positive integer above INT64_MAX arrives as uint64 and falls through to the wrong-type
  // refusal.
  if (v->is_uint64() && v->as_uint64() <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(v->as_uint64());
  if (v->is_double()) {
    double d = v->as_double();
    // A double passes only when it has no fraction and stays below 9e15, where every whole number
    // is exact: 3.0 gives 3, while 3.5 and 1e16 are refused.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  }
  // wrongType always throws, so the function has no return on this path.
  wrongType(key, "un nombre entier");
}

int64_t Fields::requiredInt(std::string_view key, const std::string& message) const {
  auto v = optInt(key);
  if (!v) throw http::badRequest(message);
  return *v;
}

std::optional<double> Fields::optNumber(std::string_view key) const {
  auto* v = obj_.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64()) return static_cast<double>(v->as_int64());
  if (v->is_uint64()) return static_cast<double>(v->as_uint64());
  // Infinity and NaN are refused; integers of either sign are widened to double.
  if (v->is_double() && std::isfinite(v->as_double())) return v->as_double();
  wrongType(key, "un nombre");
}

std::optional<bool> Fields::optBool(std::string_view key) const {
  auto* v = obj_.if_contains(key);
  if (!v || v->is_null()) return std::nullopt;
  // No coercion: 0, 1 or "true" are refused, only JSON true or false pass.
  if (!v->is_bool()) wrongType(key, "vrai ou faux");
  return v->as_bool();
}

}  // namespace orvane::api
