#pragma once
// Rules on what visitors type or send to the session endpoints: addresses, names and the
// paths the service may redirect to. Pure functions, no I/O.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::auth {

// Trimmed and lower-cased: the form under which an address is stored and compared.
std::string normalizeEmail(std::string_view email);

// A plain ASCII address "local@domain.tld": no spaces or control characters (it goes into
// mail headers), one "@", a domain of dot-separated labels of letters, digits and hyphens.
bool isValidEmail(std::string_view email);

// Name of an account, trimmed: 2 to 100 characters, no control characters.
bool isValidName(std::string_view name);

// `candidate` when it is a path on this service ("/dashboard", "/reset-password?x=1"),
// otherwise nullopt. A path must start with exactly one "/", hold no backslash, no control,
// space or non-ASCII character; so "//host", "/\\host", "https://host" and "javascript:" are
// all refused, and the browser can only ever stay on this site.
std::optional<std::string> localPath(std::string_view candidate);

// `candidate` when it is a local path, else `fallback`.
std::string localPathOr(const std::optional<std::string>& candidate, const std::string& fallback);

// Percent-encodes everything but unreserved characters, for a query parameter value.
std::string encodeQueryValue(std::string_view value);

}  // namespace orvane::auth
