// The updater against a loopback HTTPS release server (release_server.py), with the
// throw-away keys of make_release_keys.sh: transfers, limits, progress events and the
// bridge commands. The command line of a build configured for this server is driven by
// cli_update_test.py.

#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/installation.hpp"
#include "core/release_updater.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

// Collects log lines under a mutex, so lines written from the updater's threads cannot corrupt the
// vector.
class QuietLog final : public Log {
 public:
  void line(std::string_view text) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(text);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// Where the build put the keys and the server script.
const fs::path kKeys = ORVANE_UPDATE_TEST_KEYS;
// Both paths come from macros that the build defines.
const std::string kServerScript = ORVANE_RELEASE_SERVER;

// Reads the whole file as raw bytes. A missing file reads as an empty string, which is what
// requests() returns before the server has logged anything.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// sodium_base64_encoded_len counts a terminating NUL, which the resize drops. For 3 input bytes it
// reports 5, and the result keeps 4 characters.
std::string base64(std::string_view text) {
  std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// Output is discarded; only the exit status matters, and it must be 0.
void run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  ASSERT_EQ(status, 0) << command;
}

std::string random_bytes(std::size_t size) {
  std::string data(size, '\0');
  randombytes_buf(data.data(), data.size());
  return data;
}

// One release server process on a free port, serving `root`.
class ServerProcess {
 public:
  // Forks python3 on the server script, with the child's stdout sent into a pipe. The first line
  // read back must be "PORT=N". Otherwise, or if the pipe or exec fails, port_ stays 0, which the
  // fixtures treat as a failed start.
  ServerProcess(const fs::path& root, const std::string& certificate_name) {
    const std::string cert = (kKeys / (certificate_name + "-server.pem")).string();
    const std::string key = (kKeys / (certificate_name + "-server.key")).string();
    const std::string script = kServerScript;
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execlp("python3", "python3", script.c_str(), "--root", root.c_str(), "--cert", cert.c_str(), "--key",
               key.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    // 64 bytes is enough for the announcement line. fgets stops at the first newline, so only that
    // line is read.
    char line[64] = {0};
    if (lines && std::fgets(line, sizeof line, lines) && std::string_view(line).substr(0, 5) == "PORT=") {
      port_ = std::atoi(line + 5);
    }
    // Closing the stream also closes the pipe's read end; the port is already known by then.
    if (lines) std::fclose(lines);
  }
  // SIGKILL followed by waitpid stops and reaps the server before the served folder is deleted.
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A bridge answer as the tests inspect it. A default Answer (not ok, empty error) also stands for
// "no answer arrived".
struct Answer {
  bool ok = false;
  json::value value;
  std::string error;
};

class Loopback : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder, with the served tree inside it, and its own server
  // using the trusted certificate.
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    // A proxy of the environment must not stand between the tests and their loopback server.
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
    std::string dir = (fs::temp_directory_path() / "orvane-loopback-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string itself, so dir holds the real name afterwards.
    ASSERT_TRUE(::mkdtemp(dir.data()));
    work = dir;
    root = work / "served";
    fs::create_directories(root);
    server = std::make_unique<ServerProcess>(root, "trusted");
    ASSERT_GT(server->port(), 0) << "the release server did not start";
  }
  void TearDown() override {
    // The server is stopped before its root is removed beneath it.
    server.reset();
    fs::remove_all(work);
  }

  fs::path keys() const { return kKeys; }
  // Port 0 means this fixture's own server; other ports reach a second server or a closed port.
  std::string url(const std::string& path, int port = 0) const {
    return "https://127.0.0.1:" + std::to_string(port ? port : server->port()) + path;
  }
  // Rewrites the served routes.json between cases. The tests rely on the running server reading
  // the new table without a restart.
  void routes(const json::object& table) { write_file(root / "routes.json", json::serialize(table)); }
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(root / "requests.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The public key comes from the key folder's base64 file. The extra CA is the test authority, so
  // the trusted server's certificate is accepted only through it.
  UpdateChannel channel(std::string endpoint = {}) const {
    auto key = parse_encoded_public_key(read_file(keys() / "release.pub.b64"));
    EXPECT_TRUE(key);
    return UpdateChannel{endpoint.empty() ? url("/latest.json") : endpoint, key.value(),
                         read_file(keys() / "trusted-ca.pem")};
  }

  // base64 of the .minisig text of `file`, signed with the named test key.
  std::string sign(const fs::path& file, const std::string& key_name = "release") {
    // minisign signs the file without a password (-W) and writes the .minisig beside it. The
    // manifest carries that whole signature text in base64.
    const fs::path sig = file.string() + ".minisig";
    run("minisign -S -W -s '" + (keys() / (key_name + ".key")).string() + "' -m '" + file.string() + "' -x '" +
        sig.string() + "'");
    return base64(read_file(sig));
  }

  // A manifest offering `version` with the package served at /package.
  json::object manifest(const std::string& version, const std::string& signature) const {
    // The package entry sits under the running platform's key, so this manifest always has a
    // package for the current system.
    return json::object{
        {"version", version},
        {"notes", "Corrections du Gantt"},
        {"pub_date", "2026-03-01T08:00:00Z"},
        {"platforms", json::object{{std::string(current_platform_key()),
                                    json::object{{"url", url("/package")}, {"signature", signature}}}}}};
  }

  // Serves a package of `content` with its manifest; `route` adds to the package's route.
  void publish(const std::string& content, json::object route = {}) {
    write_file(root / "package", content);
    const std::string signature = sign(root / "package");
    write_file(root / "latest.json", json::serialize(manifest("3.3.0", signature)));
    route["file"] = "package";
    routes({{"/latest.json", {{"file", "latest.json"}}}, {"/package", route}});
  }

  fs::path work;
  fs::path root;
  std::unique_ptr<ServerProcess> server;
  QuietLog log;
};

// ---------------------------------------------------------------------------------------
// Checking

TEST_F(Loopback, OnlyAHigherVersionIsAnOffer) {
  // The shell itself is at 3.2.2. Equal versions, a "v" prefix, build metadata, older versions and
  // a pre-release of 3.2.2 are not offers. 3.2.3-rc.1 is newer, and 3.2.10 beats 3.2.2 because
  // parts compare as numbers, not as text.
  const ReleaseClient client(channel(), "3.2.2", log);
  for (const auto& [published, offered] :
       std::vector<std::pair<std::string, bool>>{{"3.2.2", false}, {"v3.2.2", false}, {"3.2.2+build.9", false},
                                                 {"3.2.1", false}, {"3.2.2-rc.1", false}, {"3.2.3-rc.1", true},
                                                 {"3.2.10", true}, {"4.0.0", true}}) {
    routes({{"/latest.json", {{"body", json::serialize(manifest(published, "U0lH"))}}}});
    const auto checked = client.check();
    ASSERT_TRUE(checked) << published << ": " << checked.failure().text;
    EXPECT_EQ(checked.value().has_value(), offered) << published;
  }
}

TEST_F(Loopback, TheOfferCarriesWhatThePageShows) {
  const json::object published = manifest("3.3.0", "U0lH");
  routes({{"/latest.json", {{"body", json::serialize(published)}}}});
  const ReleaseClient client(channel(), "3.2.2", log);
  const auto checked = client.check();
  ASSERT_TRUE(checked && checked.value());
  // The manifest's notes become "body" and pub_date becomes "date". A plain check adds no "rid";
  // the bridge check in offer_rid does.
  const json::object offer = offer_to_json(*checked.value());
  EXPECT_EQ(offer.at("version"), "3.3.0");
  EXPECT_EQ(offer.at("body"), "Corrections du Gantt");
  EXPECT_EQ(offer.at("date"), "2026-03-01T08:00:00Z");
  EXPECT_EQ(offer.at("currentVersion"), "3.2.2");
  EXPECT_EQ(offer.at("rawJson"), json::value(published));
  EXPECT_FALSE(offer.contains("rid"));
  EXPECT_EQ(checked.value()->manifest.package_url, url("/package"));
}

struct CheckFailure {
  const char* name;
  json::object route;
  std::string message;
};

TEST_F(Loopback, FailedChecksSayWhyInOneFrenchSentence) {
  // Spaces pad the notes past 1 MiB, both with a declared length and with chunked transfer.
  const std::string big(1u << 20, ' ');  // a manifest padded past 1 MiB
  const std::vector<CheckFailure> cases = {
      {"404", {}, "Le serveur des mises à jour a répondu par une erreur (HTTP 404)."},
      {"500", {{"status", 500}, {"body", "oops"}}, "Le serveur des mises à jour a répondu par une erreur (HTTP 500)."},
      {"redirect to http", {{"redirect", "http://127.0.0.1:9/latest.json"}},
       "Le serveur des mises à jour n'est pas joignable en HTTPS."},
      {"redirect loop", {{"redirect", url("/latest.json")}}, "Le serveur des mises à jour redirige sans fin."},
      {"not json", {{"body", "<html>maintenance</html>"}}, "Le manifeste des mises à jour est illisible."},
      {"over 1 MiB", {{"body", "{\"version\":\"3.3.0\",\"notes\":\"" + big + "\"}"}},
       "Le manifeste des mises à jour est trop volumineux."},
      {"over 1 MiB without length", {{"body", "{\"version\":\"3.3.0\",\"notes\":\"" + big + "\"}"}, {"length", "chunked"}},
       "Le manifeste des mises à jour est trop volumineux."},
      {"cut short", {{"body", json::serialize(manifest("3.3.0", "U0lH"))}, {"truncate_after", 20}},
       "Le manifeste des mises à jour n'a pas été reçu en entier."},
      {"no package here",
       {{"body", R"({"version":"3.3.0","platforms":{"windows-x86_64":{"url":"https://x.example/a","signature":"QQ=="}}})"}},
       "Aucun paquet de mise à jour n'est publié pour ce système."},
      {"http package", {{"body", R"({"version":"3.3.0","url":"http://127.0.0.1/p","signature":"QQ=="})"}},
       "L'adresse du paquet de mise à jour n'est pas une adresse HTTPS."},
  };
  const ReleaseClient client(channel(), "3.2.2", log);
  for (const auto& c : cases) {
    // An empty table serves nothing, which gives the 404 case.
    if (std::string(c.name) == "404") routes({});
    else routes({{"/latest.json", c.route}});
    const auto checked = client.check();
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.failure().text, c.message) << c.name;
  }
}

TEST_F(Loopback, RedirectsToHttpsAreFollowed) {
  // A redirect to another HTTPS path on the same server is followed to the manifest.
  routes({{"/latest.json", {{"redirect", url("/releases/latest.json")}}},
          {"/releases/latest.json", {{"body", json::serialize(manifest("3.3.0", "U0lH"))}}}});
  const auto checked = ReleaseClient(channel(), "3.2.2", log).check();
  ASSERT_TRUE(checked) << checked.failure().text;
  EXPECT_TRUE(checked.value());
}

TEST_F(Loopback, AnHttpEndpointIsNeverAsked) {
  routes({{"/latest.json", {{"body", json::serialize(manifest("3.3.0", "U0lH"))}}}});
  const auto checked = ReleaseClient(channel("http://127.0.0.1:" + std::to_string(server->port()) + "/latest.json"),
                                     "3.2.2", log)
                           .check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.failure().text, "Le serveur des mises à jour n'est pas joignable en HTTPS.");
  // The HTTP endpoint is refused before any connection, so the server logs nothing.
  EXPECT_TRUE(requests().empty());
}

TEST_F(Loopback, CertificatesOfOtherAuthoritiesAreRefused) {
  // The rogue server uses a certificate from another authority but shares the same root and log.
  ServerProcess rogue(root, "rogue");
  ASSERT_GT(rogue.port(), 0);
  routes({{"/latest.json", {{"body", json::serialize(manifest("3.3.0", "U0lH"))}}}});
  const auto checked = ReleaseClient(channel(url("/latest.json", rogue.port())), "3.2.2", log).check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.failure().text, "Le certificat du serveur des mises à jour n'est pas valide.");

  // The test authority is trusted only because the build says so: the system alone refuses.
  UpdateChannel system_only = channel();
  // With the extra CA cleared, only the system store remains, and it refuses the trusted test
  // server too.
  system_only.extra_ca_pem.clear();
  const auto refused = ReleaseClient(system_only, "3.2.2", log).check();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().text, "Le certificat du serveur des mises à jour n'est pas valide.");
  // Neither refused check left a request in the shared log, so both were stopped during the TLS
  // handshake.
  EXPECT_TRUE(requests().empty()) << "no request passed the handshake";
}

TEST_F(Loopback, ASilentServerEndsTheCheckAtTheTimeLimit) {
  // The server stops after 10 bytes, and the whole manifest transfer may take 2 seconds. The
  // 30-second bound only guards against hanging.
  routes({{"/latest.json", {{"body", json::serialize(manifest("3.3.0", "U0lH"))}, {"stall_after", 10}}}});
  ReleaseLimits limits;
  limits.manifest.total = 2s;
  const auto started = std::chrono::steady_clock::now();
  const auto checked = ReleaseClient(channel(), "3.2.2", log, limits).check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.failure().text, "Le serveur des mises à jour n'a pas répondu à temps.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST_F(Loopback, AClosedPortIsUnreachable) {
  const int port = server->port();
  // Stopping the server frees its port, so the connection is refused.
  server.reset();
  const auto checked = ReleaseClient(channel(url("/latest.json", port)), "3.2.2", log).check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.failure().text, "Impossible de joindre le serveur des mises à jour.");
}

// ---------------------------------------------------------------------------------------
// Downloading through the bridge commands

class Bridge : public Loopback {
 protected:
  // The installation folder starts at 3.2.2 as a tarball install, the kind the updater may
  // replace.
  void SetUp() override {
    Loopback::SetUp();
    install_dir = work / "apps" / "orvane";
    fs::create_directories(install_dir);
    write_file(install_dir / "VERSION", "3.2.2\n");
    write_file(install_dir / "package-kind", "tarball\n");
  }

  // Downloads go under work/data/updates, which the tests check for leftovers.
  std::unique_ptr<ReleaseUpdater> updater(ReleaseLimits limits = {}) {
    auto u = std::make_unique<ReleaseUpdater>(channel(), "3.2.2", install_dir, log, limits);
    u->set_updates_dir(work / "data" / "updates");
    return u;
  }

  // Invokes a command through a member pointer and waits up to 120 seconds for its responder. The
  // promise is shared so it stays valid even if the responder runs on another thread after call
  // has returned. On timeout, call records a failure and returns a default Answer.
  Answer call(void (Updater::*command)(const Invocation&, Responder), Updater& u, json::value args) {
    auto answered = std::make_shared<std::promise<Answer>>();
    auto result = answered->get_future();
    (u.*command)(Invocation{args, sender}, [answered](BridgeAnswer a) {
      answered->set_value(Answer{a.ok, a.value, a.error});
    });
    if (result.wait_for(120s) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    return result.get();
  }

  std::string offer_rid(Updater& u) {
    const Answer offer = call(&Updater::check, u, json::object{});
    EXPECT_TRUE(offer.ok) << offer.error;
    if (!offer.ok || !offer.value.is_object()) return {};
    return std::string(offer.value.at("rid").as_string());
  }

  json::object with_channel(const std::string& rid) const {
    // "__channel" 7 names the page's event channel; the sender records it and the tests require
    // every event to use 7.
    return json::object{{"rid", rid}, {"onEvent", json::object{{"__channel", 7}}}};
  }

  std::vector<json::value> received() {
    std::lock_guard lock(events_mutex);
    return events;
  }

  // Sums the chunk lengths of the Progress events.
  static std::uint64_t progress_total(const std::vector<json::value>& all) {
    std::uint64_t total = 0;
    for (const auto& e : all) {
      if (e.at("event") == "Progress") total += e.at("data").at("chunkLength").to_number<std::uint64_t>();
    }
    return total;
  }

  fs::path install_dir;
  std::mutex events_mutex;
  std::vector<json::value> events;
  std::vector<std::uint64_t> channels_used;
  // Receives progress events, possibly from the download thread, so both vectors are updated under
  // the lock.
  ChannelSender sender = [this](std::uint64_t channel, json::value message) {
    std::lock_guard lock(events_mutex);
    channels_used.push_back(channel);
    events.push_back(std::move(message));
  };
};

TEST_F(Bridge, ADownloadReportsStartedProgressFinishedOnThePagesChannel) {
  const std::string content = random_bytes(700000);
  publish(content);
  auto u = updater();
  const std::string rid = offer_rid(*u);
  ASSERT_FALSE(rid.empty());
  const Answer done = call(&Updater::download, *u, with_channel(rid));
  ASSERT_TRUE(done.ok) << done.error;
  const auto all = received();
  ASSERT_GE(all.size(), 3u);
  // Started carries the declared 700000 bytes, Finished comes last, every event between them is
  // Progress, and the chunk lengths add up to the package size.
  EXPECT_EQ(all.front(), json::parse(R"({"event":"Started","data":{"contentLength":700000}})"));
  EXPECT_EQ(all.back(), json::parse(R"({"event":"Finished"})"));
  EXPECT_EQ(progress_total(all), content.size());
  for (std::size_t i = 1; i + 1 < all.size(); ++i) EXPECT_EQ(all[i].at("event"), "Progress");
  for (const auto c : channels_used) EXPECT_EQ(c, 7u);
  // A finished download leaves no file in the updates folder.
  EXPECT_TRUE(fs::is_empty(work / "data" / "updates")) << "the download has no name to leave behind";
}

TEST_F(Bridge, WithoutALengthStartedHasNoSizeAndFinishedStillComes) {
  const std::string content = random_bytes(300000);
  publish(content, {{"length", "chunked"}});
  auto u = updater();
  const Answer done = call(&Updater::download, *u, with_channel(offer_rid(*u)));
  ASSERT_TRUE(done.ok) << done.error;
  const auto all = received();
  ASSERT_GE(all.size(), 2u);
  // With chunked transfer there is no length to announce, so Started's data is an empty object.
  EXPECT_EQ(all.front(), json::parse(R"({"event":"Started","data":{}})"));
  EXPECT_EQ(all.back(), json::parse(R"({"event":"Finished"})"));
  EXPECT_EQ(progress_total(all), content.size());
}

TEST_F(Bridge, ProgressComesAboutTenTimesASecond) {
  const std::string content = random_bytes(1u << 20);
  // 1 MiB at 400000 bytes per second takes about 2.6 seconds. The bounds allow at least 8 Progress
  // events and at most ten per second plus 3; at 2.6 seconds that is 29.
  publish(content, {{"rate", 400000}});  // about 2.6 s
  auto u = updater();
  const std::string rid = offer_rid(*u);
  const auto started = std::chrono::steady_clock::now();
  const Answer done = call(&Updater::download, *u, with_channel(rid));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(done.ok) << done.error;
  std::size_t progress = 0;
  for (const auto& e : received()) progress += e.at("event") == "Progress";
  EXPECT_GE(progress, 8u) << "over " << seconds << " s";
  EXPECT_LE(static_cast<double>(progress), seconds * 10 + 3) << "over " << seconds << " s";
  EXPECT_EQ(progress_total(received()), content.size());
}

struct DownloadFailure {
  const char* name;
  json::object route;
  std::string message;
};

TEST_F(Bridge, BrokenDownloadsFailAndKeepNothing) {
  ReleaseLimits limits;
  // A 2-second stall limit keeps the stalled case short.
  limits.package.stall = 2s;
  const std::vector<DownloadFailure> cases = {
      {"truncated", {{"truncate_after", 100000}}, "Le téléchargement de la mise à jour est incomplet."},
      {"truncated without length", {{"length", "chunked"}, {"truncate_after", 100000}},
       "Le téléchargement de la mise à jour est incomplet."},
      {"stalled", {{"stall_after", 100000}}, "Le téléchargement de la mise à jour est bloqué : le serveur n'envoie plus rien."},
      {"announced over 512 MiB", {{"length", 600 << 20}, {"truncate_after", 1000}},
       "Le paquet de mise à jour dépasse la taille permise (512 Mio)."},
      {"missing", {{"status", 404}}, "Le paquet de mise à jour n'a pas pu être téléchargé (HTTP 404)."},
      {"redirect to http", {{"redirect", "http://127.0.0.1:9/package"}}, "Le paquet de mise à jour n'est pas servi en HTTPS."},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lock(events_mutex);
      // Events are cleared for each case because the fixture's vector outlives each updater.
      events.clear();
    }
    publish(random_bytes(300000), c.route);
    auto u = updater(limits);
    const Answer done = call(&Updater::download, *u, with_channel(offer_rid(*u)));
    EXPECT_FALSE(done.ok) << c.name;
    EXPECT_EQ(done.error, c.message) << c.name;
    // A failed download never sends Finished and leaves the updates folder empty.
    for (const auto& e : received()) EXPECT_NE(e.at("event"), "Finished") << c.name;
    EXPECT_TRUE(fs::is_empty(work / "data" / "updates")) << c.name;
  }
}

TEST_F(Bridge, MoreThanTheLimitWithoutALengthIsCutOff) {
  ReleaseLimits limits;
  // With no declared length, the 1 MiB limit can only be enforced while reading. Progress never
  // reports past it.
  limits.package.max_bytes = 1u << 20;
  publish(random_bytes(3u << 20), {{"length", "chunked"}});
  auto u = updater(limits);
  const Answer done = call(&Updater::download, *u, with_channel(offer_rid(*u)));
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(done.error, "Le paquet de mise à jour dépasse la taille permise (1 Mio).");
  EXPECT_LE(progress_total(received()), 1u << 20);
}

TEST_F(Bridge, CommandsNeedAnOfferOfThisShellAndADownloadBeforeInstalling) {
  publish(random_bytes(1000));
  auto u = updater();
  // An rid this updater never issued is refused as an unknown offer.
  Answer unknown = call(&Updater::download_and_install, *u, json::object{{"rid", "made-up"}});
  EXPECT_EQ(unknown.error, kUnknownOfferMessage);
  const std::string rid = offer_rid(*u);
  Answer early = call(&Updater::install, *u, json::object{{"rid", rid}});
  EXPECT_EQ(early.error, kNotDownloadedMessage);
  // Only the manifest was fetched; neither refused command requested the package.
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /latest.json"}) << "the package was never asked for";
}

TEST_F(Bridge, OneDownloadAtATime) {
  ReleaseLimits limits;
  limits.package.stall = 3s;
  // The package stalls after 1000 bytes. With the 3-second stall limit, the first download fails
  // while the second call is made.
  publish(random_bytes(300000), {{"stall_after", 1000}});
  auto u = updater(limits);
  const std::string rid = offer_rid(*u);
  auto first = std::async(std::launch::async, [&] { return call(&Updater::download, *u, with_channel(rid)); });
  // Waits up to 5 seconds, in 50 ms steps, for the first event, so the second call arrives while
  // the first download is running.
  for (int i = 0; i < 100 && received().empty(); ++i) std::this_thread::sleep_for(50ms);
  const Answer second = call(&Updater::download, *u, with_channel(rid));
  EXPECT_EQ(second.error, kUpdateBusyMessage);
  EXPECT_FALSE(first.get().ok);
  // Free again once the first has failed.
  routes({{"/latest.json", {{"file", "latest.json"}}}, {"/package", {{"file", "package"}}}});
  // After the failure, the same rid can download again, now without the stall.
  EXPECT_TRUE(call(&Updater::download, *u, with_channel(rid)).ok);
}

TEST_F(Bridge, ADebianInstallationIsRefusedBeforeAnyDownload) {
  write_file(install_dir / "package-kind", "deb\n");
  publish(random_bytes(1000));
  auto u = updater();
  const std::string rid = offer_rid(*u);
  // A deb installation is refused before any download, with no request and no event.
  for (auto command : {&Updater::download, &Updater::download_and_install}) {
    const Answer refused = call(command, *u, with_channel(rid));
    EXPECT_EQ(refused.error, kDebianInstallationMessage);
  }
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /latest.json"});
  EXPECT_TRUE(received().empty());
}

// A package archive in the layout releases use: orvane/ with the executables, web-dist and
// VERSION.
std::string make_package(const fs::path& work, const std::string& version) {
  const fs::path tree = work / "tree";
  fs::remove_all(tree);
  write_file(tree / "orvane" / "orvane", "#!/bin/sh\necho orvane " + version + "\n");
  write_file(tree / "orvane" / "desktop-api", "#!/bin/sh\necho PORT=1\n");
  fs::permissions(tree / "orvane" / "orvane", fs::perms(0755));
  fs::permissions(tree / "orvane" / "desktop-api", fs::perms(0755));
  write_file(tree / "orvane" / "web-dist" / "index.html", "<!doctype html><title>" + version + "</title>");
  write_file(tree / "orvane" / "VERSION", version + "\n");
  write_file(tree / "orvane" / "package-kind", "tarball\n");
  const fs::path archive = work / "package.tar.gz";
  run("tar -czf '" + archive.string() + "' -C '" + tree.string() + "' orvane");
  return read_file(archive);
}

TEST_F(Bridge, DownloadThenInstallByReferenceExchangesTheFolder) {
  publish(make_package(work, "3.3.0"));
  write_file(install_dir / "old-only.txt", "from 3.2.2");
  auto u = updater();
  const std::string rid = offer_rid(*u);
  ASSERT_TRUE(call(&Updater::download, *u, with_channel(rid)).ok);
  // A download alone leaves the installed version untouched.
  EXPECT_EQ(read_file(install_dir / "VERSION"), "3.2.2\n") << "downloading changes nothing";
  const Answer installed = call(&Updater::install, *u, json::object{{"rid", rid}});
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(read_file(install_dir / "VERSION"), "3.3.0\n");
  // The folder is swapped as a whole: a file that exists only in the old version is gone, and no
  // staging or backup folder remains beside it.
  EXPECT_FALSE(fs::exists(install_dir / "old-only.txt"));
  for (const auto& item : fs::directory_iterator(install_dir.parent_path())) {
    EXPECT_EQ(item.path().filename(), "orvane") << "nothing else is left beside the installation";
  }
  // The verified package was used up.
  EXPECT_EQ(call(&Updater::install, *u, json::object{{"rid", rid}}).error, kNotDownloadedMessage);
}

TEST_F(Bridge, ASignatureByAnotherKeyInstallsNothing) {
  const std::string archive = make_package(work, "3.3.0");
  write_file(root / "package", archive);
  // The package is signed with the other key, so verification fails and the installed 3.2.2 stays.
  write_file(root / "latest.json", json::serialize(manifest("3.3.0", sign(root / "package", "other"))));
  routes({{"/latest.json", {{"file", "latest.json"}}}, {"/package", {{"file", "package"}}}});
  auto u = updater();
  const Answer refused = call(&Updater::download_and_install, *u, with_channel(offer_rid(*u)));
  EXPECT_EQ(refused.error, kSignatureInvalidMessage);
  EXPECT_EQ(read_file(install_dir / "VERSION"), "3.2.2\n");
}

TEST_F(Bridge, LeftoversOfAnInterruptedInstallationGoAtTheNextStart) {
  // A staging folder of a process that no longer runs, one of a running process, and a
  // folder that only looks alike.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const fs::path apps = install_dir.parent_path();
  const fs::path dead = apps / (std::string(kStagingPrefix) + std::to_string(gone) + "-AbC123");
  // The parent of the test process is running, so the staging folder carrying its pid must be
  // kept.
  const fs::path alive = apps / (std::string(kStagingPrefix) + std::to_string(::getppid()) + "-XyZ789");
  // The last folder does not start with the staging prefix, so the cleanup leaves it alone.
  const fs::path other = apps / "orvane-update-notes";
  for (const auto& dir : {dead, alive, other}) write_file(dir / "orvane" / "VERSION", "3.2.1\n");
  remove_update_leftovers(install_dir);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(read_file(install_dir / "VERSION"), "3.2.2\n");
}

}  // namespace
}  // namespace orvane
