/*
 * Turns a finished PDF into a time-stamped one: prepareDocumentTimestamp builds the update with an
 * empty /Contents, the two byte ranges around it are hashed, and the authority's verified token
 * for that hash is written into the slot. stampFailureError maps the three failure kinds to HTTP
 * answers.
 */
#include "export/timestamped_pdf.hpp"

#include "export/pdf_timestamp.hpp"

#include <openssl/evp.h>

#include <iostream>
#include <memory>

namespace orvane::exports {

namespace {

// Feeding both ranges into one context gives the hash of their concatenation, the bytes /ByteRange
// covers; any OpenSSL failure or a length other than 32 throws.
tsa::Digest sha256(std::string_view a, std::string_view b) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  tsa::Digest out{};
  unsigned int n = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 || EVP_DigestUpdate(ctx.get(), b.data(), b.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &n) != 1 || n != out.size())
    throw std::runtime_error("empreinte SHA-256 impossible");
  return out;
}

}  // namespace

std::string timestampPdf(std::string_view pdf, const tsa::Settings& settings) {
  // Checked before the file is parsed, so nothing is prepared without an authority.
  if (settings.url.empty()) throw tsa::StampError(tsa::Failure::NotConfigured, "aucune autorité d'horodatage configurée");
  auto slot = pdf::prepareDocumentTimestamp(pdf);
  std::string token = tsa::requestToken(settings, sha256(slot.before(), slot.after()));
  if (token.size() > slot.capacity) throw tsa::StampError(tsa::Failure::Invalid, "jeton trop grand pour le fichier");
  return pdf::fillDocumentTimestamp(std::move(slot), token);
}

http::HttpError stampFailureError(const tsa::StampError& e) {
  std::cerr << "time stamp failed: " << e.what() << "\n";
  switch (e.failure()) {
    case tsa::Failure::NotConfigured:
      return {503, "L'export officiel est indisponible : aucun service d'horodatage n'est configuré."};
    case tsa::Failure::Unreachable:
      return {502, "Le service d'horodatage est injoignable. Réessayez plus tard."};
    case tsa::Failure::Invalid: break;
  }
  return {502, "La réponse du service d'horodatage est invalide : aucun fichier n'a été produit."};
}

}  // namespace orvane::exports
