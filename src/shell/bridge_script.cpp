#include "bridge_script.h"

#include "dispatcher.h"
#include "json_args.h"

namespace kilomark::shell {

namespace {

// Replies that are raw bytes come over fetch, which gives the page an ArrayBuffer; so do arguments
// too large for a script message. A call with one byte argument (a Uint8Array or ArrayBuffer: an export
// file, a picture) sends it as the fetch body itself, in the form byte_body.h describes, so a large file
// is never written out as JSON numbers. Errors reach the page as the plain text the core answered.
constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  if (window.__kilomarkShell) return;
  const handlers = window.webkit.messageHandlers;
  const deliveryEvent = 'kilomark-shell:event';
  const largeArguments = 1 << 20;
  const bytesReplies = new Set(BYTES_REPLY_NAMES);

  const textOf = (reason) =>
    reason !== null && typeof reason === 'object' && 'message' in reason ? String(reason.message) : String(reason);

  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  const asUint8 = (value) =>
    value instanceof ArrayBuffer ? new Uint8Array(value) : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  // With more than one byte argument every one goes as numbers, the form the core reads in any call.
  const bytesAsNumbers = (_key, value) => (isBytes(value) ? Array.from(asUint8(value)) : value);

  function byteArgumentKey(args) {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return null;
    const keys = Object.keys(args).filter((key) => isBytes(args[key]));
    return keys.length === 1 && /^[A-Za-z0-9_]{1,64}$/.test(keys[0]) ? keys[0] : null;
  }

  // The byte argument goes as the body itself: fetch takes the page's own array (or a view into it),
  // no copy of it is made here. Its key and length and the other arguments go in headers; more than
  // one part's worth goes as several requests in order, the last of which runs the command.
  const bytePart = 2 << 20;
  let uploads = 0;

  async function invokeWithBytes(name, args, key) {
    const rest = {};
    for (const other of Object.keys(args)) if (other !== key) rest[other] = args[other];
    const bytes = asUint8(args[key]);
    const announced = { 'Content-Type': 'application/octet-stream', 'Kilomark-Byte-Argument': key + ' ' + bytes.byteLength };
    const withArguments = { ...announced, 'Kilomark-Arguments': encodeURIComponent(JSON.stringify(rest)) };
    if (bytes.byteLength <= bytePart) return invokeByFetch(name, { headers: withArguments, body: bytes });
    const upload = 'upload-' + Date.now() + '-' + ++uploads;
    for (let offset = 0; ; offset += bytePart) {
      const last = offset + bytePart >= bytes.byteLength;
      const headers = { ...(last ? withArguments : announced), 'Kilomark-Byte-Part': upload + ' ' + offset };
      const reply = invokeByFetch(name, { headers, body: bytes.subarray(offset, offset + bytePart) });
      if (last) return reply;
      await reply;
    }
  }

  // A long list arrives with its keys written once ("#" and [keys, textColumns, texts, values], made
  // in src/shell/row_packing.h); this rebuilds the array of objects JSON.parse gives for the plain form.
  function parseReply(reply) {
    if (reply.charCodeAt(0) !== 35) return JSON.parse(reply);
    const [keys, textColumns, texts, values] = JSON.parse(reply.slice(1));
    const width = keys.length;
    // Each row starts as a copy of one object holding every key in order: the engine then builds every
    // row in one shape instead of growing each key by key (the reminders' rows in about two thirds of
    // the time).
    const shape = {};
    for (const key of keys) shape[key] = null;
    const rows = new Array(values.length / width);
    for (let row = 0, at = 0; at < values.length; row++) {
      const record = { ...shape };
      for (let column = 0; column < width; column++, at++) {
        const value = values[at];
        record[keys[column]] = textColumns[column] === 1 && value !== null ? texts[value] : value;
      }
      rows[row] = record;
    }
    return rows;
  }

  // The reply to a call for a list the page keeps (one that named the version it holds): "~", the
  // version, then "=" (the page holds it already), ":" and the list, or "+", the steps as JSON, a line
  // feed and the records sent (src/shell/page_text.h).
  function parseListReply(reply) {
    if (reply.charCodeAt(0) !== 126) return { version: '', rows: parseReply(reply) };
    let at = 1;
    while (reply.charCodeAt(at) >= 48 && reply.charCodeAt(at) <= 57) at++;
    const version = reply.slice(1, at);
    if (reply[at] === '=') return { version, unchanged: true };
    if (reply[at] === ':') return { version, rows: parseReply(reply.slice(at + 1)) };
    const line = reply.indexOf('\n', at);
    return { version, steps: JSON.parse(reply.slice(at + 1, line)), rows: parseReply(reply.slice(line + 1)) };
  }

  function postInvoke(message, parse, resolve, reject) {
    handlers.invoke.postMessage(message).then(
      (reply) => {
        try {
          resolve(parse(reply));
        } catch (error) {
          reject(textOf(error));
        }
      },
      (reason) => reject(textOf(reason)),
    );
  }

  // A list command's arguments are small: always a script message. Arguments that cannot be written
  // as JSON reject with the error's text.
  function invokeList(name, args, version) {
    return new Promise((resolve, reject) => {
      const message = { name: String(name), args: JSON.stringify(args === undefined ? {} : args), version: String(version || '') };
      postInvoke(message, parseListReply, resolve, reject);
    }).catch((reason) => Promise.reject(typeof reason === 'string' ? reason : textOf(reason)));
  }

  async function invokeByFetch(name, request) {
    const response = await fetch('app://localhost/__invoke/' + encodeURIComponent(name), { method: 'POST', ...request });
    if (!response.ok) throw await response.text();
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/json')) return JSON.parse(await response.text());
    return response.arrayBuffer();
  }

  function invoke(name, args) {
    return new Promise((resolve, reject) => {
      const command = String(name);
      const byteKey = byteArgumentKey(args);
      if (byteKey !== null) {
        invokeWithBytes(command, args, byteKey).then(resolve, (reason) => reject(typeof reason === 'string' ? reason : textOf(reason)));
        return;
      }
      let body;
      try {
        body = JSON.stringify(args === undefined ? {} : args, bytesAsNumbers);
      } catch (error) {
        reject(textOf(error));
        return;
      }
      if (bytesReplies.has(command) || body.length > largeArguments) {
        invokeByFetch(command, { headers: { 'Content-Type': 'application/json' }, body }).then(resolve, (reason) => reject(typeof reason === 'string' ? reason : textOf(reason)));
        return;
      }
      postInvoke({ name: command, args: body }, parseReply, resolve, reject);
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
    value: Object.freeze({ invoke, invokeList, emit, listen }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

// The commands whose reply is raw bytes, as the command table marks them, written as a JSON array.
std::string bytes_reply_names() {
    nlohmann::json names = nlohmann::json::array();
    for (const CommandEntry& entry : command_table()) {
        if (entry.replies == Replies::bytes) names.push_back(entry.name);
    }
    return names.dump();
}

}  // namespace

std::string bridge_script() {
    std::string script = kBridgeScript;
    constexpr std::string_view kNamesMarker = "BYTES_REPLY_NAMES";
    script.replace(script.find(kNamesMarker), kNamesMarker.size(), bytes_reply_names());
    return script;
}

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
    nlohmann::json payload = kilomark::parse_limited_json(payload_json);
    if (payload.is_discarded()) payload = nullptr;
    const nlohmann::json detail = {{"event", event}, {"payload", std::move(payload)}};
    return "window.dispatchEvent(new CustomEvent('kilomark-shell:event', {detail: " +
           detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}));";
}

}  // namespace kilomark::shell
