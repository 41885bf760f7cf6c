#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace orvane {

// A minisign public key: the key id every signature must name, and the Ed25519 key.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};

  // The id as minisign prints it: 16 upper-case hexadecimal digits.
  std::string id_text() const;
};

// A minisign signature file (".minisig").
struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 hash of the file
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// Reads the text of a public key file: an "untrusted comment:" line, then the base64 of the
// algorithm "Ed", the key id and the key. A trailing line feed is allowed.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);

// The key as the build settings carry it: the base64 of a whole public key file.
Result<MinisignPublicKey> parse_encoded_public_key(std::string_view base64_of_file);

// Reads the four lines of a signature file.
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// The signature as a release manifest carries it: the base64 of a whole signature file.
Result<MinisignSignature> parse_encoded_signature(std::string_view base64_of_file);

enum class SignatureVerdict {
  valid,
  other_key,          // the signature names another key id
  bad_signature,      // the content does not match
  bad_global_signature,  // the trusted comment was altered
};

// Checks a signature over `content` held in memory.
SignatureVerdict verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                                 std::span<const std::uint8_t> content);

// Checks a signature over the whole of an open file, read from its start. A prehashed
// signature is checked while reading, in constant memory; the legacy form needs the whole
// content at once and maps the file. Fails when the file cannot be read.
Result<SignatureVerdict> verify_minisign_file(const MinisignPublicKey& key,
                                              const MinisignSignature& signature, int fd);

}  // namespace orvane
