/*
 * Tests the minisign key and signature readers and verifiers. It uses keys made directly with
 * libsodium and, in one test, with the minisign command-line tool. TestKey writes public key and
 * signature files in minisign's text layout. signature_parts builds each field separately, so a
 * test can alter one before signature_file assembles the text. Parameterised suites cover
 * malformed keys, malformed signature texts and single changes to a valid signature, each
 * expecting a specific verdict. A final suite checks which updater settings build_app_config
 * accepts or rejects.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "core/app_config.hpp"
#include "core/minisign.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Uses libsodium's original base64 alphabet with padding. The encoded length counts a terminating
// NUL, which is trimmed after encoding.
std::string base64(const Bytes& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

std::string base64(std::string_view text) { return base64(Bytes(text.begin(), text.end())); }

// Concatenates byte vectors in order, since the minisign fields sit one after another.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A key pair written in minisign's file formats, built from libsodium directly.
struct TestKey {
  // Random 8-byte key id, so two TestKeys differ in id unless a test copies it across.
  Bytes id = Bytes(8);
  Bytes public_key = Bytes(crypto_sign_PUBLICKEYBYTES);
  Bytes secret_key = Bytes(crypto_sign_SECRETKEYBYTES);

  TestKey() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_key.data(), secret_key.data());
    randombytes_buf(id.data(), id.size());
  }

  // The key line is base64 of the algorithm tag, the id and the 32-byte Ed25519 public key.
  // Passing another tag produces a key file the parser must refuse.
  std::string public_file(std::string algorithm = "Ed") const {
    return "untrusted comment: minisign public key\n" + base64(cat({bytes_of(algorithm), id, public_key})) + "\n";
  }

  Bytes sign(const Bytes& message) const {
    Bytes sig(crypto_sign_BYTES);
    crypto_sign_detached(sig.data(), nullptr, message.data(), message.size(), secret_key.data());
    return sig;
  }

  struct SignatureParts {
    std::string algorithm = "ED";
    Bytes id;
    Bytes signature;
    std::string trusted_comment = "timestamp:1767225600\tfile:orvane-3.3.0-linux-x86_64.tar.gz\thashed";
    Bytes global;
  };

  // Prehashed parts are tagged "ED" and sign the 64-byte BLAKE2b hash of the content; legacy parts
  // are tagged "Ed" and sign the content itself. The global signature covers the signature bytes
  // followed by the trusted comment text. Changing only the comment or the global bytes therefore
  // leaves the content signature intact.
  SignatureParts signature_parts(const Bytes& content, bool prehashed = true) const {
    SignatureParts parts;
    parts.algorithm = prehashed ? "ED" : "Ed";
    parts.id = id;
    if (prehashed) {
      Bytes hash(crypto_generichash_BYTES_MAX);
      crypto_generichash(hash.data(), hash.size(), content.data(), content.size(), nullptr, 0);
      parts.signature = sign(hash);
    } else {
      parts.signature = sign(content);
    }
    parts.global = sign(cat({parts.signature, bytes_of(parts.trusted_comment)}));
    return parts;
  }

  // Produces four lines: the untrusted comment, base64 of tag, id and signature, the prefixed
  // trusted comment, and base64 of the global signature.
  static std::string signature_file(const SignatureParts& p) {
    return "untrusted comment: signature from minisign secret key\n" +
           base64(cat({bytes_of(p.algorithm), p.id, p.signature})) + "\ntrusted comment: " + p.trusted_comment +
           "\n" + base64(p.global) + "\n";
  }
};

const Bytes kContent = bytes_of("orvane/VERSION\n3.3.0\n...archive bytes...");

// Parses the file form of the key and reports the parser's error text if reading fails.
MinisignPublicKey parsed_key(const TestKey& key) {
  auto parsed = parse_minisign_public_key(key.public_file());
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.failure().text);
  return parsed.value();
}

TEST(MinisignKey, ReadsTheKeyFileAndItsEncodedForm) {
  TestKey key;
  const auto parsed = parse_minisign_public_key(key.public_file());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(Bytes(parsed.value().key.begin(), parsed.value().key.end()), key.public_key);
  EXPECT_EQ(Bytes(parsed.value().key_id.begin(), parsed.value().key_id.end()), key.id);

  // The encoded form is base64 of the whole key file, comment line included.
  const auto encoded = parse_encoded_public_key(base64(key.public_file()));
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded.value().key, parsed.value().key);
  EXPECT_EQ(encoded.value().key_id, parsed.value().key_id);
}

TEST(MinisignKey, IdIsPrintedAsMinisignPrintsIt) {
  MinisignPublicKey key;
  // The id is printed as upper-case hex with the bytes in reverse order: the last byte, 0x68,
  // comes first and the first byte, 0x29, comes last.
  key.key_id = {0x29, 0x39, 0x90, 0x51, 0x58, 0x0C, 0x49, 0x68};
  EXPECT_EQ(key.id_text(), "68490C5851903929");
}

struct KeyTextCase {
  const char* name;
  std::string text;
};

class MalformedKey : public ::testing::TestWithParam<KeyTextCase> {};

TEST_P(MalformedKey, IsRefused) {
  EXPECT_FALSE(parse_minisign_public_key(GetParam().text)) << GetParam().name;
  EXPECT_FALSE(parse_encoded_public_key(base64(GetParam().text))) << GetParam().name;
}

// Shared key built during static initialisation. The malformed key texts below are derived from
// it.
const TestKey kKey;
const std::string kKeyLine = base64(cat({bytes_of("Ed"), kKey.id, kKey.public_key}));

// Each text breaks exactly one rule of the key file. The file must have two lines, the first with
// the untrusted comment prefix. The decoded key line must hold the tag "Ed", an 8-byte id and
// exactly 32 key bytes, all in valid base64. The test also tries every case in encoded form.
INSTANTIATE_TEST_SUITE_P(
    Keys, MalformedKey,
    ::testing::Values(
        KeyTextCase{"one line", kKeyLine + "\n"},
        KeyTextCase{"no comment prefix", "minisign public key\n" + kKeyLine + "\n"},
        KeyTextCase{"three lines", "untrusted comment: k\n" + kKeyLine + "\n" + kKeyLine + "\n"},
        KeyTextCase{"other algorithm", "untrusted comment: k\n" + base64(cat({bytes_of("ED"), kKey.id, kKey.public_key})) + "\n"},
        KeyTextCase{"one byte short", "untrusted comment: k\n" + base64(cat({bytes_of("Ed"), kKey.id, Bytes(31)})) + "\n"},
        KeyTextCase{"one byte long", "untrusted comment: k\n" + base64(cat({bytes_of("Ed"), kKey.id, Bytes(33)})) + "\n"},
        KeyTextCase{"not base64", "untrusted comment: k\n" + std::string(56, '*') + "\n"},
        KeyTextCase{"base64 with a stray character", "untrusted comment: k\nRWQpOZBRWAxJaDd6rcsHfljcquWdpdiRZ2GhSSd2fy5l5QKHEUKn7P6d" "A\n"},
        KeyTextCase{"empty", ""}),
    [](const auto& info) {
      // GoogleTest parameter names may hold only letters, digits and underscores, so every other
      // character becomes an underscore.
      std::string name = info.param.name;
      for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Rejects the raw file text, the empty string, and base64 missing its first character, which
// shifts every following group.
TEST(MinisignKey, EncodedFormMustBeBase64OfTheFile) {
  EXPECT_FALSE(parse_encoded_public_key(kKey.public_file()));  // the file itself, not encoded
  EXPECT_FALSE(parse_encoded_public_key(""));
  EXPECT_FALSE(parse_encoded_public_key(base64(kKey.public_file()).substr(1)));
}

// What each change to a valid signature, its trusted comment or the content leads to.
struct SignatureCase {
  const char* name;
  bool prehashed;
  std::function<void(TestKey::SignatureParts&, Bytes& content)> change;
  SignatureVerdict verdict;
};

class SignatureVerification : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureVerification, OnlyTheUntouchedSignatureHolds) {
  const auto& c = GetParam();
  TestKey key;
  Bytes content = kContent;
  // Uses a fresh key per case. The change is applied after signing, so only the altered field is
  // out of step.
  auto parts = key.signature_parts(content, c.prehashed);
  c.change(parts, content);
  const auto signature = parse_minisign_signature(TestKey::signature_file(parts));
  ASSERT_TRUE(signature) << c.name << ": " << signature.failure().text;
  // The parser decides prehashed from the algorithm tag alone.
  EXPECT_EQ(signature.value().prehashed, parts.algorithm == "ED");
  EXPECT_EQ(verify_minisign(parsed_key(key), signature.value(), content), c.verdict) << c.name;
}

const auto kUnchanged = [](TestKey::SignatureParts&, Bytes&) {};

// A changed id gives other_key. Changes to the signature bytes or the content give bad_signature,
// and so does swapping the tag, because the tag decides whether the hash or the raw content is
// checked. Changes touching only the trusted comment or the global signature give
// bad_global_signature.
INSTANTIATE_TEST_SUITE_P(
    Signatures, SignatureVerification,
    ::testing::Values(
        SignatureCase{"prehashed", true, kUnchanged, SignatureVerdict::valid},
        SignatureCase{"legacy", false, kUnchanged, SignatureVerdict::valid},
        SignatureCase{"other key id", true, [](auto& p, auto&) { p.id[0] ^= 1; }, SignatureVerdict::other_key},
        SignatureCase{"flipped bit in the signature", true, [](auto& p, auto&) { p.signature[17] ^= 0x04; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"flipped bit in the legacy signature", false, [](auto& p, auto&) { p.signature[63] ^= 0x80; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"flipped bit in the file", true, [](auto&, auto& content) { content[3] ^= 0x01; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"flipped bit in the legacy file", false, [](auto&, auto& content) { content.back() ^= 0x01; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"one byte added to the file", true, [](auto&, auto& content) { content.push_back(0); },
                      SignatureVerdict::bad_signature},
        SignatureCase{"prehashed signature read as legacy", true, [](auto& p, auto&) { p.algorithm = "Ed"; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"legacy signature read as prehashed", false, [](auto& p, auto&) { p.algorithm = "ED"; },
                      SignatureVerdict::bad_signature},
        SignatureCase{"trusted comment changed", true,
                      [](auto& p, auto&) { p.trusted_comment = "timestamp:1767225600\tfile:autre.tar.gz\thashed"; },
                      SignatureVerdict::bad_global_signature},
        SignatureCase{"trusted comment emptied", false, [](auto& p, auto&) { p.trusted_comment.clear(); },
                      SignatureVerdict::bad_global_signature},
        SignatureCase{"flipped bit in the global signature", true, [](auto& p, auto&) { p.global[0] ^= 0x01; },
                      SignatureVerdict::bad_global_signature}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The key pair differs but the id matches, so the id check passes and the verdict is bad_signature
// rather than other_key.
TEST(SignatureVerification, AnotherKeyWithTheSameIdDoesNotVerify) {
  TestKey signer;
  TestKey other;
  other.id = signer.id;
  const auto signature = parse_minisign_signature(TestKey::signature_file(signer.signature_parts(kContent)));
  ASSERT_TRUE(signature);
  EXPECT_EQ(verify_minisign(parsed_key(other), signature.value(), kContent), SignatureVerdict::bad_signature);
}

struct SignatureTextCase {
  const char* name;
  std::function<std::string(const TestKey::SignatureParts&)> text;
};

class MalformedSignature : public ::testing::TestWithParam<SignatureTextCase> {};

// Every text is also tried in its base64-encoded form.
TEST_P(MalformedSignature, IsRefused) {
  TestKey key;
  const auto parts = key.signature_parts(kContent);
  const std::string text = GetParam().text(parts);
  EXPECT_FALSE(parse_minisign_signature(text)) << GetParam().name;
  EXPECT_FALSE(parse_encoded_signature(base64(text))) << GetParam().name;
}

std::string lines(std::initializer_list<std::string> all) {
  std::string out;
  for (const auto& l : all) out += l + "\n";
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedSignature,
    ::testing::Values(
        SignatureTextCase{"empty", [](const auto&) { return std::string(); }},
        SignatureTextCase{"three lines",
                          [](const auto& p) {
                            const auto full = TestKey::signature_file(p);
                            // Starting at size()-2 skips the final line feed. rfind therefore
                            // finds the one that ends the third line, and the result keeps the
                            // first three lines.
                            return full.substr(0, full.rfind('\n', full.size() - 2) + 1);
                          }},
        SignatureTextCase{"five lines", [](const auto& p) { return TestKey::signature_file(p) + "extra\n"; }},
        SignatureTextCase{"unknown algorithm",
                          [](const auto& p) {
                            auto q = p;
                            q.algorithm = "EX";
                            return TestKey::signature_file(q);
                          }},
        SignatureTextCase{"signature one byte short",
                          [](const auto& p) {
                            auto q = p;
                            q.signature.pop_back();
                            return TestKey::signature_file(q);
                          }},
        SignatureTextCase{"signature one byte long",
                          [](const auto& p) {
                            auto q = p;
                            q.signature.push_back(0);
                            return TestKey::signature_file(q);
                          }},
        SignatureTextCase{"global signature short",
                          [](const auto& p) {
                            auto q = p;
                            // Cuts the global signature to 63 bytes, one short of an Ed25519
                            // signature.
                            q.global.resize(63);
                            return TestKey::signature_file(q);
                          }},
        SignatureTextCase{"no trusted comment prefix",
                          [](const auto& p) {
                            return lines({"untrusted comment: s", base64(cat({bytes_of(p.algorithm), p.id, p.signature})),
                                          p.trusted_comment, base64(p.global)});
                          }},
        SignatureTextCase{"no untrusted comment prefix",
                          [](const auto& p) {
                            return lines({"signature", base64(cat({bytes_of(p.algorithm), p.id, p.signature})),
                                          "trusted comment: " + p.trusted_comment, base64(p.global)});
                          }},
        SignatureTextCase{"signature line not base64",
                          [](const auto& p) {
                            return lines({"untrusted comment: s", "not base64 at all!",
                                          "trusted comment: " + p.trusted_comment, base64(p.global)});
                          }}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Every line feed becomes CR LF, and the trusted comment must come back without the carriage
// return. The LF text, with its final line feed dropped, must also still parse.
TEST(MalformedSignature, CarriageReturnsAndAMissingFinalLineFeedAreFine) {
  TestKey key;
  const auto parts = key.signature_parts(kContent);
  std::string text = TestKey::signature_file(parts);
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  const auto with_crlf = parse_minisign_signature(crlf);
  ASSERT_TRUE(with_crlf);
  EXPECT_EQ(with_crlf.value().trusted_comment, parts.trusted_comment);
  text.pop_back();
  EXPECT_TRUE(parse_minisign_signature(text));
}

// A temporary file, removed at the end of the test.
struct TempFile {
  fs::path path;
  explicit TempFile(const Bytes& content) {
    std::string name = (fs::temp_directory_path() / "orvane-minisign-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place, so name holds the real path afterwards.
    const int fd = ::mkstemp(name.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
    path = name;
  }
  ~TempFile() { fs::remove(path); }
};

// The content covers three full 64 KiB blocks plus 123 bytes. The flipped bit at 2 * 65536 + 7
// lies in the third block, so a verifier that stopped reading early would miss it.
TEST(SignatureVerification, FilesAreCheckedFromTheirStartInBothForms) {
  TestKey key;
  Bytes content(3 * 65536 + 123);  // several reading blocks
  randombytes_buf(content.data(), content.size());
  for (const bool prehashed : {true, false}) {
    const auto signature = parse_minisign_signature(TestKey::signature_file(key.signature_parts(content, prehashed)));
    ASSERT_TRUE(signature);
    TempFile good(content);
    Bytes changed = content;
    changed[2 * 65536 + 7] ^= 0x10;
    TempFile bad(changed);
    for (const auto& [file, expected] : {std::pair{&good, SignatureVerdict::valid}, {&bad, SignatureVerdict::bad_signature}}) {
      const int fd = ::open(file->path.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      ::lseek(fd, 1000, SEEK_SET);  // wherever the file was left
      // The descriptor sits at offset 1000, so a valid verdict shows the file was read from byte
      // 0. The call can itself fail, separately from the verdict it returns.
      const auto verdict = verify_minisign_file(parsed_key(key), signature.value(), fd);
      ::close(fd);
      ASSERT_TRUE(verdict);
      EXPECT_EQ(verdict.value(), expected) << (prehashed ? "prehashed" : "legacy");
    }
  }
}

// The real minisign tool, for files in the form releases are signed with.
std::string run(const std::string& command) {
  // Runs the command through the shell with stderr merged into the output. It returns everything
  // printed and fails the test on a non-zero exit status.
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << out;
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MinisignTool, SignaturesOfTheToolVerifyAndForeignOnesDoNot) {
  // The process id in the directory name keeps concurrent runs apart.
  const fs::path dir = fs::temp_directory_path() / ("orvane-minisign-tool-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string d = dir.string();
  // -W makes keys without a password and -f overwrites earlier ones. The package is then signed
  // twice, hashed by default and legacy with -l.
  run("minisign -G -W -f -p '" + d + "/a.pub' -s '" + d + "/a.key'");
  run("minisign -G -W -f -p '" + d + "/b.pub' -s '" + d + "/b.key'");
  std::ofstream(dir / "package.tar.gz", std::ios::binary) << "pretend archive\n";
  run("minisign -S -W -s '" + d + "/a.key' -m '" + d + "/package.tar.gz' -x '" + d + "/hashed.minisig'");
  run("minisign -S -l -W -s '" + d + "/a.key' -m '" + d + "/package.tar.gz' -x '" + d + "/legacy.minisig'");

  const std::string key_file = read_file(dir / "a.pub");
  const auto key = parse_encoded_public_key(base64(key_file));
  ASSERT_TRUE(key) << key.failure().text;
  EXPECT_EQ(base64(key_file).size(), 152u);
  // The tool prints the id as a number, without leading zeros.
  const std::string comment = key_file.substr(0, key_file.find('\n'));
  // Both sides are read as hex numbers, so leading zeros in id_text do not matter. The comment's
  // id is the word after its last space.
  EXPECT_EQ(std::stoull(comment.substr(comment.rfind(' ') + 1), nullptr, 16),
            std::stoull(key.value().id_text(), nullptr, 16))
      << "the comment ends with the id: " << comment;
  const auto other = parse_minisign_public_key(read_file(dir / "b.pub"));
  ASSERT_TRUE(other);

  const std::string content = read_file(dir / "package.tar.gz");
  const Bytes bytes = bytes_of(content);
  for (const char* name : {"hashed.minisig", "legacy.minisig"}) {
    const auto signature = parse_encoded_signature(base64(read_file(dir / name)));
    ASSERT_TRUE(signature) << name;
    EXPECT_EQ(signature.value().prehashed, std::string(name) == "hashed.minisig");
    EXPECT_EQ(verify_minisign(key.value(), signature.value(), bytes), SignatureVerdict::valid) << name;
    // Key b has its own random id, so verifying with it stops at other_key.
    EXPECT_EQ(verify_minisign(other.value(), signature.value(), bytes), SignatureVerdict::other_key) << name;
    EXPECT_EQ(verify_minisign(key.value(), signature.value(), bytes_of(content + "x")), SignatureVerdict::bad_signature)
        << name;
  }
  fs::remove_all(dir);
}

// The build settings: a release channel needs both halves, an HTTPS endpoint and a readable key.
struct SettingsCase {
  const char* name;
  UpdaterSettings settings;
  bool accepted;
};

class UpdaterBuildSettings : public ::testing::TestWithParam<SettingsCase> {};

// Rejected settings must make build_app_config throw std::runtime_error, and accepted ones must
// not throw.
TEST_P(UpdaterBuildSettings, MalformedSettingsFailTheConfiguration) {
  const auto& c = GetParam();
  if (c.accepted) {
    EXPECT_NO_THROW(build_app_config(c.settings)) << c.name;
  } else {
    EXPECT_THROW(build_app_config(c.settings), std::runtime_error) << c.name;
  }
}

// Base64 of the whole key file, the form the settings carry.
const std::string kEncodedKey = base64(kKey.public_file());

// Fields are the endpoint list, the encoded key and a third string left empty. A channel needs
// both an endpoint and a key, or neither. There must be exactly one HTTPS endpoint, and the key
// must be base64 of a complete "Ed" key file.
INSTANTIATE_TEST_SUITE_P(
    Settings, UpdaterBuildSettings,
    ::testing::Values(
        SettingsCase{"none", {}, true},
        SettingsCase{"both", {{"https://releases.example/latest.json"}, kEncodedKey, ""}, true},
        SettingsCase{"endpoint only", {{"https://releases.example/latest.json"}, "", ""}, false},
        SettingsCase{"key only", {{}, kEncodedKey, ""}, false},
        SettingsCase{"http endpoint", {{"http://releases.example/latest.json"}, kEncodedKey, ""}, false},
        SettingsCase{"two endpoints", {{"https://a.example/latest.json", "https://b.example/latest.json"}, kEncodedKey, ""}, false},
        SettingsCase{"key file not encoded", {{"https://releases.example/latest.json"}, kKey.public_file(), ""}, false},
        SettingsCase{"key cut short", {{"https://releases.example/latest.json"}, kEncodedKey.substr(0, 100), ""}, false},
        SettingsCase{"key of another algorithm", {{"https://releases.example/latest.json"}, base64(kKey.public_file("ED")), ""}, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace orvane
