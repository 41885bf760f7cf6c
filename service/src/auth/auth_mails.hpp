#pragma once
// The French e-mails of the session endpoints. Each link stands alone on its own line, whole,
// so that any mail reader makes it clickable.

#include "auth/mail.hpp"

#include <string>

namespace orvane::auth {

inline constexpr long long kVerificationLifetimeSeconds = 24LL * 3600;
inline constexpr long long kResetLifetimeSeconds = 3600;

MailMessage verificationMail(const std::string& to, const std::string& name, const std::string& link);
MailMessage passwordResetMail(const std::string& to, const std::string& name, const std::string& link);

}  // namespace orvane::auth
