#pragma once
// A finished PDF made official: a document time stamp from the configured authority, added as
// an incremental update. Anything short of a verified token is an error, never a file.

#include "export/tsa_client.hpp"
#include "http/message.hpp"

#include <string>
#include <string_view>

namespace orvane::exports {

// Throws tsa::StampError when the authority is not configured, cannot be reached or does not
// give a valid token for this file; pdf::syntax::SyntaxError when the file cannot take the update.
std::string timestampPdf(std::string_view pdf, const tsa::Settings& settings);

// The answer for a failed time stamp: 503 without an authority, 502 otherwise, with the
// sentence the user reads. The reason goes to the log.
http::HttpError stampFailureError(const tsa::StampError& e);

}  // namespace orvane::exports
