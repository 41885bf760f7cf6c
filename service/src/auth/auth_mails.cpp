/*
 * Builds the address-verification and password-reset e-mails as plain-text messages, with the
 * recipient's name in the greeting and the link on its own line.
 */
#include "auth/auth_mails.hpp"

namespace orvane::auth {

MailMessage verificationMail(const std::string& to, const std::string& name, const std::string& link) {
  // The 24 hours stated in this text mirror kVerificationLifetimeSeconds; changing one without the
  // other makes the mail misstate the expiry.
  return {to, "Confirme ton adresse e-mail pour Orvane",
          "Bonjour " + name + ",\n"
          "\n"
          "Bienvenue sur Orvane ! Pour activer ton compte, confirme ton adresse e-mail en ouvrant ce lien :\n"
          "\n" +
              link +
              "\n"
              "\n"
              "Le lien est valable 24 heures et ne sert qu'une fois.\n"
              "\n"
              "Si tu n'as pas créé de compte sur Orvane, ignore simplement ce message.\n"
              "\n"
              "— Orvane\n"};
}

MailMessage passwordResetMail(const std::string& to, const std::string& name, const std::string& link) {
  // The one hour stated here mirrors kResetLifetimeSeconds in the same way.
  return {to, "Nouveau mot de passe pour ton compte Orvane",
          "Bonjour " + name + ",\n"
          "\n"
          "Tu as demandé à choisir un nouveau mot de passe pour ton compte Orvane. Ouvre ce lien pour le faire :\n"
          "\n" +
              link +
              "\n"
              "\n"
              "Le lien est valable une heure et ne sert qu'une fois.\n"
              "\n"
              "Si tu n'es pas à l'origine de cette demande, ignore ce message : ton mot de passe actuel reste "
              "valable.\n"
              "\n"
              "— Orvane\n"};
}

}  // namespace orvane::auth
