/*
 * Exercises the command bridge that a page window uses to reach native commands. Each call carries
 * a window name, a key and a command, and the fixture dispatches it and captures the single
 * answer. The fixture registers the app-info and updater commands from the shared configuration,
 * plus two handlers that count their runs, so refusal cases can prove that no handler ran. Later
 * tests cover how answers serialise, how incoming call messages are parsed, the main window's
 * command grant, identifier validation, which links leave the window, window URL checks and the
 * random key helpers.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "core/app_config.hpp"
#include "core/command_bridge.hpp"
#include "core/external_link.hpp"
#include "core/http_url.hpp"
#include "core/random_token.hpp"
#include "core/updater.hpp"

namespace orvane {
namespace {

namespace json = boost::json;

// The fixed key the bridge is built with. Each refusal case derives a wrong key from it by
// cutting, extending or changing exactly one character.
const std::string kKey = "k3y-of-this-start-k3y-of-this-start-k3y-ab";

struct BridgeFixture : ::testing::Test {
  AppConfig config = build_app_config();
  // Declared after config, so config is already built when the bridge receives it, because members
  // initialise in declaration order.
  CommandBridge bridge{kKey, config};
  // Updater with no release channel. Per the test below, its commands answer check with null and
  // refuse every download or install action.
  UnavailableUpdater updater;
  // Counts runs of the two test handlers. Every refusal case requires it to stay at zero.
  int handled = 0;
  // Channel sender passed to every dispatch. It discards whatever it is given.
  ChannelSender no_channels = [](std::uint64_t, json::value) {};

  BridgeFixture() {
    add_app_info_commands(bridge, config);
    add_updater_commands(bridge, updater);
    // Echoes the title argument back. at() throws when "title" is missing, and the bad-arguments
    // test expects the bridge to turn that into an error answer.
    bridge.add("window.setTitle", [this](const Invocation& call, Responder respond) {
      ++handled;
      respond(BridgeAnswer::success(call.args.at("title")));
    });
    // Registered by mistake for a command outside the grant: must still be unreachable.
    bridge.add("shell.spawn", [this](const Invocation&, Responder respond) {
      ++handled;
      respond(BridgeAnswer::success());
    });
  }

  // Returns whatever the responder received. The expectation demands that dispatch answers before
  // it returns, since the captured optional lives only for this call. If no answer came, a default
  // BridgeAnswer is returned.
  BridgeAnswer call(std::string_view window, std::string key, std::string command,
                    json::value args = json::object{}) {
    std::optional<BridgeAnswer> answer;
    bridge.dispatch(window, BridgeCall{std::move(key), std::move(command), std::move(args)},
                    no_channels, [&](BridgeAnswer a) { answer = std::move(a); });
    EXPECT_TRUE(answer.has_value()) << "every call is answered";
    return answer.value_or(BridgeAnswer{});
  }
};

struct RefusalCase {
  const char* window;
  std::string key;
  const char* command;
  std::string error;
};

// Each case runs on a fresh fixture, so handled starts at zero.
class BridgeRefusal : public BridgeFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BridgeRefusal, RefusesWithoutRunningTheHandler) {
  const auto& c = GetParam();
  // A valid title is always passed, so if a handler did run it would succeed and bump the counter
  // instead of failing on its arguments.
  const BridgeAnswer answer = call(c.window, c.key, c.command, json::object{{"title", "x"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, c.error);
  EXPECT_EQ(handled, 0);
}

// The key is checked before the grant. With an empty key even the ungranted shell.spawn gets the
// key refusal, while with the right key it gets the not-allowed message naming the command. Names
// must match exactly, so upper case is refused. A window without a grant, including the empty
// name, is refused even with the right key.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeRefusal,
    ::testing::Values(
        RefusalCase{"main", "", "window.setTitle", kRefusedKeyMessage},
        RefusalCase{"main", kKey.substr(0, kKey.size() - 1), "window.setTitle", kRefusedKeyMessage},
        RefusalCase{"main", kKey + "x", "window.setTitle", kRefusedKeyMessage},
        RefusalCase{"main", "K" + kKey.substr(1), "window.setTitle", kRefusedKeyMessage},
        RefusalCase{"main", "", "shell.spawn", kRefusedKeyMessage},
        RefusalCase{"main", kKey, "shell.spawn", "Commande non autorisée : shell.spawn"},
        RefusalCase{"main", kKey, "shell.execute", "Commande non autorisée : shell.execute"},
        RefusalCase{"main", kKey, "shell.kill", "Commande non autorisée : shell.kill"},
        RefusalCase{"main", kKey, "shell.stdinWrite", "Commande non autorisée : shell.stdinWrite"},
        RefusalCase{"main", kKey, "dialog.ask", "Commande non autorisée : dialog.ask"},
        RefusalCase{"main", kKey, "dialog.confirm", "Commande non autorisée : dialog.confirm"},
        RefusalCase{"main", kKey, "WINDOW.SETTITLE", "Commande non autorisée : WINDOW.SETTITLE"},
        RefusalCase{"other", kKey, "window.setTitle", "Commande non autorisée : window.setTitle"},
        RefusalCase{"", kKey, "window.setTitle", "Commande non autorisée : window.setTitle"}));

TEST_F(BridgeFixture, GrantedCommandWithTheRightKeyRuns) {
  const BridgeAnswer answer = call("main", kKey, "window.setTitle", json::object{{"title", "Plan"}});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, json::value("Plan"));
  EXPECT_EQ(handled, 1);
}

// Name and version are fixed expectations of build_app_config, while the identifier is compared
// with the config itself.
TEST_F(BridgeFixture, ApplicationInformationComesFromTheConfiguration) {
  EXPECT_EQ(call("main", kKey, "app.name").value, json::value("Orvane"));
  EXPECT_EQ(call("main", kKey, "app.version").value, json::value("3.2.2"));
  EXPECT_EQ(call("main", kKey, "app.identifier").value, json::value(config.identifier));
}

// check succeeds with null, meaning there is no offer. Each action that would fetch or install
// fails with the same message.
TEST_F(BridgeFixture, WithoutReleaseChannelThereIsNoOfferAndNothingToInstall) {
  const BridgeAnswer check = call("main", kKey, "updater.check");
  EXPECT_TRUE(check.ok);
  EXPECT_TRUE(check.value.is_null());
  for (const char* command : {"updater.download", "updater.install", "updater.downloadAndInstall"}) {
    const BridgeAnswer answer = call("main", kKey, command);
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(answer.error, "Les mises à jour ne sont pas disponibles dans cette version.");
  }
}

// tray.new passes the grant but has no handler, so the answer says "not available" rather than
// "not allowed".
TEST_F(BridgeFixture, GrantedButUnimplementedCommandSaysSo) {
  const BridgeAnswer answer = call("main", kKey, "tray.new");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "Commande non disponible : tray.new");
}

TEST_F(BridgeFixture, BadArgumentsAreAnErrorNotACrash) {
  const BridgeAnswer answer = call("main", kKey, "window.setTitle", json::object{});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "Arguments invalides pour la commande window.setTitle.");
}

// Success carries only ok and value, and failure only ok and error. Comparing parsed JSON ignores
// key order and spacing.
TEST(BridgeAnswer, SerialisesForTheInjectedScript) {
  EXPECT_EQ(json::parse(BridgeAnswer::success(json::value(3)).to_json()),
            json::parse(R"({"ok":true,"value":3})"));
  EXPECT_EQ(json::parse(BridgeAnswer::failure("Non.").to_json()),
            json::parse(R"({"ok":false,"error":"Non."})"));
}

// args defaults to an empty object when absent. key and command must both be present as strings,
// and the top level must be an object.
TEST(ParseBridgeCall, AcceptsOnlyWellFormedMessages) {
  auto call = parse_bridge_call(R"({"key":"k","command":"app.name","args":{"a":1}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->key, "k");
  EXPECT_EQ(call->command, "app.name");
  EXPECT_EQ(call->args, json::parse(R"({"a":1})"));
  EXPECT_EQ(parse_bridge_call(R"({"key":"k","command":"x"})")->args, json::object{});
  EXPECT_FALSE(parse_bridge_call(R"({"command":"x"})"));
  EXPECT_FALSE(parse_bridge_call(R"({"key":1,"command":"x"})"));
  EXPECT_FALSE(parse_bridge_call(R"({"key":"k"})"));
  EXPECT_FALSE(parse_bridge_call(R"(["k","x"])"));
  EXPECT_FALSE(parse_bridge_call("not json"));
}

TEST(AppConfig, GrantOfTheMainWindowLeavesOutProgramsAndQuestionDialogs) {
  const AppConfig config = build_app_config();
  const CommandGrant* grant = config.grant_for("main");
  ASSERT_NE(grant, nullptr);
  for (const auto& command : grant->commands) {
    // rfind with position 0 only tests a match at the start, so it returns 0 exactly when the
    // command begins with "shell.".
    EXPECT_NE(command.rfind("shell.", 0), 0u) << command;
    EXPECT_NE(command, "dialog.ask");
    EXPECT_NE(command, "dialog.confirm");
  }
  for (const char* needed : {"updater.check", "updater.downloadAndInstall", "process.exit",
                             "process.restart", "dialog.message", "dialog.open", "dialog.save",
                             "app.name", "app.version", "window.setTitle"}) {
    EXPECT_TRUE(grant->allows(needed)) << needed;
  }
  // Only the main window has a grant; any other name gets nullptr.
  EXPECT_EQ(config.grant_for("other"), nullptr);
  EXPECT_TRUE(is_valid_app_identifier(config.identifier));
}

// Accepted identifiers have exactly three non-empty dot-separated labels of lower-case letters,
// digits and hyphens. The rejected list also shows that a label may not start with a digit.
TEST(AppConfig, IdentifierIsThreeLowerCaseLabels) {
  for (const char* good : {"ch.orvane.app", "a.b.c", "ch.orvane-tpi.app2"}) {
    EXPECT_TRUE(is_valid_app_identifier(good)) << good;
  }
  for (const char* bad : {"", "ch.orvane", "ch.orvane.app.x", "Ch.orvane.app", "ch..app",
                          "ch.orvane.", ".ch.orvane", "ch.orvane.a/b", "ch.1orvane.app",
                          "ch.orvane.ap p"}) {
    EXPECT_FALSE(is_valid_app_identifier(bad)) << bad;
  }
}

TEST(ExternalLinks, OnlyNewWindowLinksToWebMailAndPhoneLeaveTheWindow) {
  struct Case {
    const char* target;
    const char* href;
    bool external;
  };
  // Only target _blank with an exact http, https, mailto or tel scheme goes to the system handler.
  // httpx, file, javascript, ftp and empty hrefs stay in the window, as does any other target.
  const Case cases[] = {
      {"_blank", "https://example.org/a", true},
      {"_blank", "http://127.0.0.1:8080/terms", true},
      {"_blank", "mailto:eva@example.org", true},
      {"_blank", "tel:+41211234567", true},
      {"_blank", "", false},
      {"_blank", "ftp://example.org/", false},
      {"_blank", "javascript:alert(1)", false},
      {"_blank", "file:///etc/passwd", false},
      {"_blank", "httpx://example.org", false},
      {"", "https://example.org/", false},
      {"_self", "https://example.org/", false},
      {"other", "https://example.org/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opens_in_system_handler(c.target, c.href), c.external) << c.target << " " << c.href;
  }
}

// Ports 0 through 65535 pass and 70000 fails. An empty port, an empty host, a missing scheme or a
// space in the path each yield an error text instead of nullopt.
TEST(HttpUrl, ChecksTheWindowAddress) {
  EXPECT_EQ(check_http_url("http://127.0.0.1:8080/"), std::nullopt);
  EXPECT_EQ(check_http_url("http://127.0.0.1:0/"), std::nullopt);
  EXPECT_NE(check_http_url("http://127.0.0.1:70000/"), std::nullopt);
  EXPECT_NE(check_http_url("http://127.0.0.1:/"), std::nullopt);
  EXPECT_NE(check_http_url("http://:80/"), std::nullopt);
  EXPECT_NE(check_http_url("127.0.0.1:80/"), std::nullopt);
  EXPECT_NE(check_http_url("http://127.0.0.1:80/a b"), std::nullopt);
}

TEST(RandomToken, IsLongUrlSafeAndFreshEachTime) {
  const std::string a = random_token();
  const std::string b = random_token();
  // 43 characters is the unpadded base64 length of 32 bytes. The alphabet check below allows only
  // the URL-safe characters.
  EXPECT_EQ(a.size(), 43u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
  EXPECT_TRUE(equal_in_constant_time(a, a));
  EXPECT_FALSE(equal_in_constant_time(a, b));
  // The comparison must also reject strings of different length, here a copy one character
  // shorter.
  EXPECT_FALSE(equal_in_constant_time(a, a.substr(1)));
}

}  // namespace
}  // namespace orvane
