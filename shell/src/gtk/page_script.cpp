/*
 * Copies one fixed JavaScript template and fills its two placeholders with the invocation key and
 * the service origin. In the page, the script acts only on that exact origin, only when the
 * command handler exists and the bridge is not yet defined. It then defines a frozen, non-writable
 * window.__ORVANE__. Every message it posts to the host is a JSON string carrying the key.
 */
#include "gtk/page_script.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

namespace orvane::gtk_backend {
namespace {

// invoke resolves with the reply's value, or null when it has none, and throws the reply's error
// text. A Channel serializes inside args as {__channel: id}, and deliver drops messages for closed
// channels or ones without onmessage. The click listener uses the capture phase; an SVG link's
// href is an object resolved against the document base.
constexpr const char* kScript = R"JS((() => {
  "use strict";
  const key = __KEY__;
  if (location.origin !== __ORIGIN__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  if (!handlers || !handlers.orvane || window.__ORVANE__) return;
  // Captured now, before any page script could replace them.
  const commandHandler = handlers.orvane;
  const linkHandler = handlers.orvaneLink;
  const postCommand = commandHandler.postMessage.bind(commandHandler);
  const postLink = linkHandler.postMessage.bind(linkHandler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;

  const channels = new Map();
  let nextChannelId = 1;

  // A progress channel the page passes inside a command's arguments.
  class Channel {
    constructor(onmessage) {
      this.id = nextChannelId++;
      this.onmessage = typeof onmessage === "function" ? onmessage : null;
      channels.set(this.id, this);
    }
    close() { channels.delete(this.id); }
    toJSON() { return { __channel: this.id }; }
  }

  async function invoke(command, args) {
    if (typeof command !== "string") throw new TypeError("command must be a string");
    const reply = await postCommand(stringify({ key, command, args: args === undefined ? {} : args }));
    const answer = parse(reply);
    if (answer.ok) return answer.value === undefined ? null : answer.value;
    throw new Error(answer.error);
  }

  function deliver(id, message) {
    const channel = channels.get(id);
    if (channel && channel.onmessage) channel.onmessage(message);
  }

  Object.defineProperty(window, "__ORVANE__", {
    value: Object.freeze({ invoke, Channel, deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });

  // New-window links to the web, mail or phone open in the system's handler. The nearest
  // link around the clicked element decides.
  window.addEventListener("click", (event) => {
    const start = event.target instanceof Element ? event.target
      : event.target && event.target.parentElement;
    const link = start && start.closest("a");
    if (!link) return;
    const target = typeof link.target === "string" ? link.target : link.getAttribute("target");
    let href = link.href;
    if (href && typeof href === "object") href = new URL(href.baseVal, document.baseURI).href;
    if (target !== "_blank" || typeof href !== "string" || !/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    postLink(stringify({ key, target, href }));
  }, true);
})();
)JS";

}  // namespace

std::string page_script(const std::string& invocation_key, const std::string& origin) {
  std::string script = kScript;
  const auto put = [&](std::string_view marker, const std::string& value) {
    script.replace(script.find(marker), marker.size(),
                   boost::json::serialize(boost::json::string(value)));
  };
  put("__KEY__", invocation_key);
  put("__ORIGIN__", origin);
  return script;
}

}  // namespace orvane::gtk_backend
