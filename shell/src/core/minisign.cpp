/*
 * Parses minisign public-key and signature files and checks content against them with libsodium's
 * Ed25519. Parsing splits the text into lines, decodes the base64 lines strictly and copies
 * fixed-length fields into arrays; the encoded variants first base64-decode a whole file.
 * Verification compares key ids first, then checks the signature over the content, or over its
 * BLAKE2b hash for prehashed signatures, and finally the global signature over the signature and
 * trusted comment. verify_minisign works on bytes in memory, and verify_minisign_file reads a
 * descriptor, hashing it in pieces or mapping it whole.
 */
#include "core/minisign.hpp"

#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace orvane {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init returns 1 when libsodium is already initialised, so calling it before each use is
// harmless.
bool ensure_sodium() { return sodium_init() >= 0; }

// Strict base64 with padding: nothing ignored, nothing left over.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // An empty string is refused rather than decoded to zero bytes.
  if (text.empty() || !ensure_sodium()) return std::nullopt;
  // Decoded output is never longer than its base64 text, so text.size() bytes are enough.
  std::vector<std::uint8_t> out(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // The end-pointer check refuses trailing characters at which libsodium stops without an error,
  // such as the "x" in "QQ==x".
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The lines of a small text file; a final line feed does not open another line, and a
// carriage return before a line feed is dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // "a\r\nb\n" gives "a" and "b", "a\n\nb" gives three lines with an empty middle one, and empty
  // text gives no lines.
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& target, const std::uint8_t* source) {
  std::memcpy(target.data(), source, N);
}

std::optional<std::string> decode_file_text(std::string_view base64_of_file) {
  const auto bytes = decode_base64(base64_of_file);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool global_signature_holds(const MinisignPublicKey& key, const MinisignSignature& sig) {
  // The global signature covers the 64 signature bytes followed directly by the trusted-comment
  // text, with no separator.
  std::vector<std::uint8_t> message(sig.signature.begin(), sig.signature.end());
  message.insert(message.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  return crypto_sign_verify_detached(sig.global_signature.data(), message.data(), message.size(),
                                     key.key.data()) == 0;
}

SignatureVerdict check_content_signature(const MinisignPublicKey& key, const MinisignSignature& sig,
                                         const std::uint8_t* message, std::size_t length) {
  // The content signature is checked first, so wrong content is reported as bad_signature even
  // when the global signature would also fail.
  if (crypto_sign_verify_detached(sig.signature.data(), message, length, key.key.data()) != 0) {
    return SignatureVerdict::bad_signature;
  }
  return global_signature_holds(key, sig) ? SignatureVerdict::valid
                                          : SignatureVerdict::bad_global_signature;
}

}  // namespace

std::string MinisignPublicKey::id_text() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // minisign stores the id little-endian and prints it as a number.
  for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
    // Each byte prints as two upper-case hex digits, last byte first.
    out += kHex[*it >> 4];
    out += kHex[*it & 0x0F];
  }
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  // A final line feed adds no line, but an empty line anywhere else makes three lines and fails.
  if (lines.size() != 2) return Failure{"a public key file has two lines"};
  if (!starts_with(lines[0], kUntrustedPrefix)) return Failure{"the first line is not an untrusted comment"};
  const auto bytes = decode_base64(lines[1]);
  if (!bytes) return Failure{"the key line is not base64"};
  // 2 + 8 + 32: a two-byte algorithm tag, the eight-byte key id, then the 32-byte Ed25519 key.
  if (bytes->size() != 2 + 8 + 32) return Failure{"the key line has the wrong length"};
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return Failure{"the key is not an Ed25519 key"};
  MinisignPublicKey key;
  copy_into(key.key_id, bytes->data() + 2);
  copy_into(key.key, bytes->data() + 10);
  return key;
}

Result<MinisignPublicKey> parse_encoded_public_key(std::string_view base64_of_file) {
  const auto text = decode_file_text(base64_of_file);
  if (!text) return Failure{"the public key is not base64"};
  return parse_minisign_public_key(*text);
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  const auto lines = lines_of(file_text);
  if (lines.size() != 4) return Failure{"a signature file has four lines"};
  if (!starts_with(lines[0], kUntrustedPrefix)) return Failure{"the first line is not an untrusted comment"};
  if (!starts_with(lines[2], kTrustedPrefix)) return Failure{"the third line is not a trusted comment"};

  const auto bytes = decode_base64(lines[1]);
  if (!bytes) return Failure{"the signature line is not base64"};
  // 2 + 8 + 64: the algorithm tag, the key id, then the 64-byte Ed25519 signature.
  if (bytes->size() != 2 + 8 + 64) return Failure{"the signature line has the wrong length"};
  MinisignSignature sig;
  // "ED" marks a signature over the hashed content, and "Ed" one over the content itself.
  if ((*bytes)[0] == 'E' && (*bytes)[1] == 'D') sig.prehashed = true;
  else if ((*bytes)[0] == 'E' && (*bytes)[1] == 'd') sig.prehashed = false;
  else return Failure{"unknown signature algorithm"};
  copy_into(sig.key_id, bytes->data() + 2);
  copy_into(sig.signature, bytes->data() + 10);

  // The trusted comment keeps everything after its prefix, spaces included, because the global
  // signature covers it exactly.
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  const auto global = decode_base64(lines[3]);
  if (!global) return Failure{"the global signature is not base64"};
  if (global->size() != 64) return Failure{"the global signature has the wrong length"};
  copy_into(sig.global_signature, global->data());
  return sig;
}

Result<MinisignSignature> parse_encoded_signature(std::string_view base64_of_file) {
  const auto text = decode_file_text(base64_of_file);
  if (!text) return Failure{"the signature is not base64"};
  return parse_minisign_signature(*text);
}

SignatureVerdict verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                                 std::span<const std::uint8_t> content) {
  // If libsodium cannot start, nothing is verified and the content counts as badly signed.
  if (!ensure_sodium()) return SignatureVerdict::bad_signature;
  // A signature made by another key is reported before any cryptographic work.
  if (signature.key_id != key.key_id) return SignatureVerdict::other_key;
  if (!signature.prehashed) return check_content_signature(key, signature, content.data(), content.size());
  // crypto_generichash_BYTES_MAX is 64, the full BLAKE2b output that prehashed signatures cover.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), content.data(), content.size(), nullptr, 0);
  return check_content_signature(key, signature, hash.data(), hash.size());
}

Result<SignatureVerdict> verify_minisign_file(const MinisignPublicKey& key,
                                              const MinisignSignature& signature, int fd) {
  // Unlike verify_minisign, a libsodium start failure is returned here as an error rather than a
  // verdict.
  if (!ensure_sodium()) return Failure{"libsodium could not start"};
  if (signature.key_id != key.key_id) return SignatureVerdict::other_key;
  // The hashing path reads from the current offset, so it is moved to the start first.
  if (::lseek(fd, 0, SEEK_SET) != 0) return Failure{std::strerror(errno)};

  if (signature.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<std::uint8_t> buffer(1u << 16);
    while (true) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      // Interrupted reads are retried, and a short read is simply followed by another.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failure{std::strerror(errno)};
      if (n == 0) break;
      crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(n));
    }
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return check_content_signature(key, signature, hash.data(), hash.size());
  }

  struct stat info{};
  if (::fstat(fd, &info) != 0) return Failure{std::strerror(errno)};
  const auto size = static_cast<std::size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file is checked directly with no bytes.
  if (size == 0) return check_content_signature(key, signature, nullptr, 0);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return Failure{std::strerror(errno)};
  ::madvise(mapped, size, MADV_SEQUENTIAL);
  const SignatureVerdict verdict =
      check_content_signature(key, signature, static_cast<const std::uint8_t*>(mapped), size);
  ::munmap(mapped, size);
  return verdict;
}

}  // namespace orvane
