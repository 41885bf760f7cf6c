/*
 * Turns the page's JSON messages into calls and answers. parse_bridge_call reads the text into a
 * BridgeCall. dispatch then checks the invocation key, the calling window's grant and a registered
 * handler, in that order, and answers with a failure at the first check that fails. Otherwise it
 * hands the arguments and the channel sender to the handler. BridgeAnswer::to_json gives the reply
 * text the page receives.
 */
#include "core/command_bridge.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "core/random_token.hpp"

namespace orvane {

namespace json = boost::json;

std::string BridgeAnswer::to_json() const {
  json::object out;
  out["ok"] = ok;
  // The object carries value only on success and error only on failure, never both.
  if (ok) out["value"] = value;
  else out["error"] = error;
  return json::serialize(out);
}

std::optional<BridgeCall> parse_bridge_call(std::string_view json_text) {
  boost::system::error_code ec;
  json::value parsed = json::parse(json_text, ec);
  // Text that does not parse, or that parses to something other than an object, gives nullopt.
  if (ec || !parsed.is_object()) return std::nullopt;
  const json::object& message = parsed.get_object();
  const auto* key = message.if_contains("key");
  const auto* command = message.if_contains("command");
  if (!key || !key->is_string() || !command || !command->is_string()) return std::nullopt;
  BridgeCall call{std::string(key->get_string()), std::string(command->get_string()),
                  json::object{}};
  // A missing or null args keeps the empty object, so handlers always have a value to read from.
  if (const auto* args = message.if_contains("args"); args && !args->is_null()) {
    call.args = *args;
  }
  return call;
}

CommandBridge::CommandBridge(std::string invocation_key, const AppConfig& config)
    : key_(std::move(invocation_key)), config_(config) {}

void CommandBridge::add(std::string command, CommandHandler handler) {
  handlers_[std::move(command)] = std::move(handler);
}

bool CommandBridge::key_matches(std::string_view key) const {
  // An empty stored key matches nothing, not even an empty key in the call.
  return !key_.empty() && equal_in_constant_time(key, key_);
}

void CommandBridge::dispatch(std::string_view window, const BridgeCall& call,
                             const ChannelSender& channels, const Responder& respond) const {
  // The key is checked first, so a call without the right key gets the same refusal whichever
  // command it names.
  if (!key_matches(call.key)) {
    respond(BridgeAnswer::failure(kRefusedKeyMessage));
    return;
  }
  const CommandGrant* grant = config_.grant_for(window);
  if (!grant || !grant->allows(call.command)) {
    respond(BridgeAnswer::failure("Commande non autorisée : " + call.command));
    return;
  }
  const auto handler = handlers_.find(call.command);
  if (handler == handlers_.end()) {
    respond(BridgeAnswer::failure("Commande non disponible : " + call.command));
    return;
  }
  // A handler that throws gets a failure answer, so the exception does not leave dispatch.
  try {
    handler->second(Invocation{call.args, channels}, respond);
  } catch (const std::exception&) {
    // Handlers read their arguments before doing anything, so a throw means bad arguments.
    respond(BridgeAnswer::failure("Arguments invalides pour la commande " + call.command + "."));
  }
}

}  // namespace orvane
