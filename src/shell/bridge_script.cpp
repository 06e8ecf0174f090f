#include "bridge_script.h"

#include "json_args.h"

namespace kilomark::shell {

namespace {

// Replies that are raw bytes come over fetch, which gives the page an ArrayBuffer; so do arguments
// too large for a script message. Errors reach the page as the plain text the core answered.
constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  if (window.__kilomarkShell) return;
  const handlers = window.webkit.messageHandlers;
  const deliveryEvent = 'kilomark-shell:event';
  const largeArguments = 1 << 20;
  const bytesReplies = new Set(['get_product_image']);

  const textOf = (reason) =>
    reason !== null && typeof reason === 'object' && 'message' in reason ? String(reason.message) : String(reason);

  async function invokeByFetch(name, body) {
    const response = await fetch('app://localhost/__invoke/' + encodeURIComponent(name), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body,
    });
    if (!response.ok) throw await response.text();
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/json')) return JSON.parse(await response.text());
    return response.arrayBuffer();
  }

  function invoke(name, args) {
    return new Promise((resolve, reject) => {
      const command = String(name);
      let body;
      try {
        body = JSON.stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(textOf(error));
        return;
      }
      if (bytesReplies.has(command) || body.length > largeArguments) {
        invokeByFetch(command, body).then(resolve, (reason) => reject(typeof reason === 'string' ? reason : textOf(reason)));
        return;
      }
      handlers.invoke.postMessage({ name: command, args: body }).then(
        (reply) => resolve(JSON.parse(reply)),
        (reason) => reject(textOf(reason)),
      );
    });
  }

  function emit(event, payload) {
    const body = JSON.stringify(payload === undefined ? null : payload);
    return handlers.emit.postMessage({ event: String(event), payload: body }).then(
      () => undefined,
      (reason) => Promise.reject(textOf(reason)),
    );
  }

  const listeners = new Map();
  window.addEventListener(deliveryEvent, (message) => {
    const { event, payload } = message.detail || {};
    for (const handler of [...(listeners.get(event) || [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(error);
      }
    }
  });

  async function listen(event, handler) {
    const name = String(event);
    await invoke('shell:listen', { event: name });
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (payload) => handler(payload);
    listeners.get(name).add(entry);
    return () => {
      listeners.get(name)?.delete(entry);
    };
  }

  Object.defineProperty(window, '__kilomarkShell', {
    value: Object.freeze({ invoke, emit, listen }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

}  // namespace

std::string bridge_script() { return kBridgeScript; }

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
    nlohmann::json payload = kilomark::parse_limited_json(payload_json);
    if (payload.is_discarded()) payload = nullptr;
    const nlohmann::json detail = {{"event", event}, {"payload", std::move(payload)}};
    return "window.dispatchEvent(new CustomEvent('kilomark-shell:event', {detail: " +
           detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}));";
}

}  // namespace kilomark::shell
