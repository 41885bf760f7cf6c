#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_config.hpp"

namespace orvane {

// The answer the page's promise receives: a value, or an error message it is rejected with.
struct BridgeAnswer {
  bool ok = false;
  boost::json::value value;
  std::string error;

  static BridgeAnswer success(boost::json::value v = nullptr) { return {true, std::move(v), {}}; }
  static BridgeAnswer failure(std::string message) { return {false, nullptr, std::move(message)}; }

  // {"ok":true,"value":...} or {"ok":false,"error":"..."}: what the injected script reads.
  std::string to_json() const;
};

using Responder = std::function<void(BridgeAnswer)>;
// Sends one message to a progress channel the page passed in its arguments.
using ChannelSender = std::function<void(std::uint64_t channel, boost::json::value message)>;

struct Invocation {
  const boost::json::value& args;
  const ChannelSender& send_to_channel;
};

// Handlers answer exactly once, possibly later (a dialog answers when it is closed).
using CommandHandler = std::function<void(const Invocation&, Responder)>;

struct BridgeCall {
  std::string key;
  std::string command;
  boost::json::value args;
};

inline constexpr const char* kRefusedKeyMessage = "Appel refusé : clé d'invocation invalide.";
inline constexpr const char* kMalformedCallMessage = "Appel refusé : message mal formé.";

// Reads {"key": "...", "command": "...", "args": {...}} sent by the injected script; args
// default to an empty object.
std::optional<BridgeCall> parse_bridge_call(std::string_view json_text);

// The shell side of the page's command bridge: checks the start's invocation key and the
// window's grant, then runs the command's handler.
class CommandBridge {
 public:
  CommandBridge(std::string invocation_key, const AppConfig& config);

  void add(std::string command, CommandHandler handler);

  // `window` is the label of the window whose page made the call.
  void dispatch(std::string_view window, const BridgeCall& call, const ChannelSender& channels,
                const Responder& respond) const;

  bool key_matches(std::string_view key) const;

 private:
  std::string key_;
  const AppConfig& config_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace orvane
