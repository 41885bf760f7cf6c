#pragma once
// Test support: an RFC 3161 time-stamping authority on a loopback port, with a CA and a TSA
// certificate made for the test by the openssl tool. Its mode decides how it answers: a
// proper token, a refusal, garbage, a token for other data or with another nonce, a token
// without the certificate, an HTTP failure, or no answer at all.

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// Runs a shell command of the test (fixed text, never outside input); throws on failure.
inline std::string runTool(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) throw std::runtime_error("popen failed");
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) throw std::runtime_error("command failed: " + command + "\n" + out);
  return out;
}

// A CA and a certificate signed by it, made in `dir` with `name` as prefix: <name>-ca.pem,
// <name>-tsa.pem, <name>-tsa.key. `eku` is the extended key usage line of the leaf.
inline void makeTsaCertificates(const std::filesystem::path& dir, const std::string& name,
                                const std::string& eku = "critical,timeStamping") {
  std::string d = dir.string() + "/" + name;
  std::string ext = d + "-ext.cnf";
  FILE* f = std::fopen(ext.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write " + ext);
  std::fprintf(f, "extendedKeyUsage=%s\nkeyUsage=critical,digitalSignature\nbasicConstraints=critical,CA:FALSE\n",
               eku.c_str());
  std::fclose(f);
  runTool("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=Orvane test CA " +
          name + "' -keyout '" + d + "-ca.key' -out '" + d +
          "-ca.pem' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  runTool("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=Orvane test TSA " + name +
          "' -keyout '" + d + "-tsa.key' -out '" + d + "-tsa.csr'");
  runTool("openssl x509 -req -days 2 -in '" + d + "-tsa.csr' -CA '" + d + "-ca.pem' -CAkey '" + d +
          "-ca.key' -CAcreateserial -extfile '" + ext + "' -out '" + d + "-tsa.pem'");
}

// What a verifier takes from a time-stamped PDF: the last /ByteRange, the bytes it covers, the
// hex string it leaves out, and the DER token in that string (without its zero padding).
struct StampedParts {
  long long ranges[4] = {-1, -1, -1, -1};
  std::string signedBytes;
  std::string gap;
  std::string token;
};

inline StampedParts stampedParts(const std::string& pdf) {
  StampedParts out;
  size_t at = pdf.rfind("/ByteRange [");
  if (at == std::string::npos) throw std::runtime_error("no /ByteRange");
  std::istringstream numbers(pdf.substr(at + 12, 80));
  for (auto& n : out.ranges) numbers >> n;
  auto [a, b, c, d] = out.ranges;
  if (a < 0 || b <= a || c <= b || d < 0 || static_cast<size_t>(c + d) > pdf.size())
    throw std::runtime_error("bad /ByteRange");
  out.signedBytes = pdf.substr(0, static_cast<size_t>(b)) + pdf.substr(static_cast<size_t>(c), static_cast<size_t>(d));
  out.gap = pdf.substr(static_cast<size_t>(b), static_cast<size_t>(c - b));
  std::string bytes;
  for (size_t i = 1; i + 2 < out.gap.size(); i += 2)
    bytes += static_cast<char>(std::stoi(out.gap.substr(i, 2), nullptr, 16));
  // The outer SEQUENCE's DER length tells where the token ends.
  auto u = [&](size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  size_t length = 0, header = 2;
  if (u(1) < 0x80) {
    length = u(1);
  } else {
    size_t n = u(1) & 0x7f;
    for (size_t i = 0; i < n; ++i) length = (length << 8) | u(2 + i);
    header = 2 + n;
  }
  out.token = bytes.substr(0, header + length);
  return out;
}

class TsaResponder {
 public:
  enum class Mode { Grant, Refuse, Garbage, OtherData, WrongNonce, NoCertificate, ServerError, Hang };

  // Makes its certificates in `dir` and starts listening on a free loopback port.
  explicit TsaResponder(const std::filesystem::path& dir) : dir_(dir) {
    makeTsaCertificates(dir, "main");
    caFile_ = dir / "main-ca.pem";
    certFile_ = dir / "main-tsa.pem";
    cert_ = readCert(certFile_);
    ca_ = readCert(caFile_);
    key_ = readKey(dir / "main-tsa.key");

    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
      throw std::runtime_error("responder cannot listen");
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~TsaResponder() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
    X509_free(cert_);
    X509_free(ca_);
    EVP_PKEY_free(key_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tsa"; }
  const std::filesystem::path& caFile() const { return caFile_; }
  const std::filesystem::path& certFile() const { return certFile_; }
  void setMode(Mode m) { mode_ = m; }

  // `openssl ts -verify` over the parts, with this authority's CA; true when it says OK.
  bool verifies(const StampedParts& parts, const std::filesystem::path& workDir) const {
    auto data = workDir / "ranges.bin", token = workDir / "token.der";
    std::ofstream(data, std::ios::binary) << parts.signedBytes;
    std::ofstream(token, std::ios::binary) << parts.token;
    try {
      auto out = runTool("openssl ts -verify -data '" + data.string() + "' -in '" + token.string() +
                         "' -token_in -CAfile '" + caFile_.string() + "' -untrusted '" + certFile_.string() + "'");
      return out.find("Verification: OK") != std::string::npos;
    } catch (const std::exception&) {
      return false;
    }
  }
  int requests() const { return requests_; }

 private:
  static X509* readCert(const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) throw std::runtime_error("cannot read " + file.string());
    X509* x = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!x) throw std::runtime_error("bad certificate " + file.string());
    return x;
  }
  static EVP_PKEY* readKey(const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) throw std::runtime_error("cannot read " + file.string());
    EVP_PKEY* k = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!k) throw std::runtime_error("bad key " + file.string());
    return k;
  }

  // Each connection on a thread of its own, so that a hanging answer does not hold the others.
  void serve() {
    std::vector<std::thread> connections;
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      connections.emplace_back([this, fd] {
        handle(fd);
        ::close(fd);
      });
    }
    for (auto& t : connections) t.join();
  }

  void handle(int fd) {
    std::string in;
    size_t headerEnd = std::string::npos, length = 0;
    char buf[4096];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
        auto at = in.find("Content-Length:");
        if (at == std::string::npos) at = in.find("content-length:");
        length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 15));
      }
      if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
    }
    ++requests_;
    Mode mode = mode_;
    if (mode == Mode::Hang) {
      // No answer, until the client gives up or the test ends.
      while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
      }
      return;
    }
    std::string status = "200 OK", body;
    if (mode == Mode::ServerError) {
      status = "500 Internal Server Error";
      body = "indisponible";
    } else if (mode == Mode::Garbage) {
      body = "ceci n'est pas une réponse d'horodatage";
    } else {
      body = answer(in.substr(headerEnd + 4), mode);
    }
    std::string out = "HTTP/1.1 " + status + "\r\nContent-Type: application/timestamp-reply\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
  }

  // A response made by OpenSSL's own authority code, from the request as received or altered.
  std::string answer(const std::string& der, Mode mode) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    TS_REQ* req = d2i_TS_REQ(nullptr, &p, static_cast<long>(der.size()));
    if (!req) return "requête illisible";
    if (mode == Mode::OtherData) {
      unsigned char other[32];
      for (int i = 0; i < 32; ++i) other[i] = static_cast<unsigned char>(i * 7 + 1);
      TS_MSG_IMPRINT_set_msg(TS_REQ_get_msg_imprint(req), other, 32);
    } else if (mode == Mode::WrongNonce) {
      ASN1_INTEGER* nonce = ASN1_INTEGER_new();
      ASN1_INTEGER_set(nonce, 424242);
      TS_REQ_set_nonce(req, nonce);
      ASN1_INTEGER_free(nonce);
    } else if (mode == Mode::NoCertificate) {
      TS_REQ_set_cert_req(req, 0);
    } else if (mode == Mode::Refuse) {
      // A policy this authority does not serve: it answers with a rejection.
      ASN1_OBJECT* unknown = OBJ_txt2obj("1.2.3.4.99", 1);
      TS_REQ_set_policy_id(req, unknown);
      ASN1_OBJECT_free(unknown);
    }
    unsigned char* altered = nullptr;
    int n = i2d_TS_REQ(req, &altered);
    TS_REQ_free(req);
    BIO* in = BIO_new_mem_buf(altered, n);

    TS_RESP_CTX* ctx = TS_RESP_CTX_new();
    TS_RESP_CTX_set_signer_cert(ctx, cert_);
    TS_RESP_CTX_set_signer_key(ctx, key_);
    TS_RESP_CTX_set_signer_digest(ctx, EVP_sha256());
    ASN1_OBJECT* policy = OBJ_txt2obj("1.2.3.4.1", 1);
    TS_RESP_CTX_set_def_policy(ctx, policy);
    ASN1_OBJECT_free(policy);
    TS_RESP_CTX_add_md(ctx, EVP_sha256());
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, ca_);
    TS_RESP_CTX_set_certs(ctx, chain);
    sk_X509_free(chain);
    TS_RESP* resp = TS_RESP_create_response(ctx, in);
    BIO_free(in);
    OPENSSL_free(altered);
    std::string out;
    if (resp) {
      unsigned char* bytes = nullptr;
      int len = i2d_TS_RESP(resp, &bytes);
      if (len > 0) out.assign(reinterpret_cast<char*>(bytes), static_cast<size_t>(len));
      OPENSSL_free(bytes);
      TS_RESP_free(resp);
    }
    TS_RESP_CTX_free(ctx);
    ERR_clear_error();
    return out;
  }

  std::filesystem::path dir_, caFile_, certFile_;
  X509* cert_ = nullptr;
  X509* ca_ = nullptr;
  EVP_PKEY* key_ = nullptr;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Mode> mode_{Mode::Grant};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A loopback port with nothing listening on it.
inline uint16_t closedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

}  // namespace orvane::testing
