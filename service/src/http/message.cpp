/*
 * Implements the lookups on Request, the builders and deferred changes of Response, and percent
 * and query decoding. Lookups are linear and compare names exactly, so they rely on the lower-case
 * header names the Request carries.
 */
#include "http/message.hpp"

#include <boost/json.hpp>

namespace orvane::http {

std::string_view Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return {};
}

// Example: a header "a=1;  b=\"x y\" " gives cookie("b") == "x y": pairs split on ';', leading
// spaces and the value's trailing spaces are trimmed, one pair of surrounding quotes is removed.
// Pairs without '=' are skipped; the first match in any Cookie header wins.
std::optional<std::string> Request::cookie(std::string_view name) const {
  // A request may carry several Cookie headers; each holds "a=b; c=d".
  for (const auto& [key, value] : headers) {
    if (key != "cookie") continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      auto semi = rest.find(';');
      std::string_view pair = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      auto eq = pair.find('=');
      if (eq == std::string_view::npos) continue;
      if (pair.substr(0, eq) == name) {
        std::string_view v = pair.substr(eq + 1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return std::string(v);
      }
    }
  }
  return std::nullopt;
}

const std::string& Request::param(const std::string& name) const {
  // The static empty string lets a missing parameter be returned by reference.
  static const std::string empty;
  auto it = params.find(name);
  return it == params.end() ? empty : it->second;
}

// Names compare exactly; only the first entry with that name is replaced, otherwise one is
// appended.
void Response::setHeader(std::string name, std::string value) {
  for (auto& [key, v] : headers)
    if (key == name) {
      v = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

void Response::amend(std::function<void(Response&)> change) {
  if (!later) {
    change(*this);
    return;
  }
  // With a later answer the change is chained into it: when the server calls later, the inner
  // answer is made, changed, then sent. Several amends nest and apply in the order added.
  later = [inner = std::move(later), change = std::move(change)](std::function<void(Response)> send) {
    inner([change, send = std::move(send)](Response r) {
      change(r);
      send(std::move(r));
    });
  };
}

Response Response::json(int status, const boost::json::value& value) {
  Response r;
  r.status = status;
  r.body = boost::json::serialize(value);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

Response Response::noContent() {
  Response r;
  r.status = 204;
  return r;
}

Response Response::redirect(const std::string& location) {
  Response r;
  r.status = 302;
  r.headers.emplace_back("Location", location);
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

static int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(std::string_view in, bool plusIsSpace) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    // A '%' followed by two hex digits decodes; "%zz" is copied as it is. Example: "a%2Fb+c" with
    // plusIsSpace gives "a/b c".
    if (c == '%' && i + 2 < in.size()) {
      int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::map<std::string, std::string> parseQuery(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    // Empty pairs from "&&" are dropped, and a key without '=' gets an empty value: "x=1&&y" gives
    // x=1 and y empty.
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key = percentDecode(pair.substr(0, eq), true);
    std::string value = eq == std::string_view::npos ? std::string{} : percentDecode(pair.substr(eq + 1), true);
    out.emplace(std::move(key), std::move(value));  // first occurrence wins
  }
  return out;
}

}  // namespace orvane::http
