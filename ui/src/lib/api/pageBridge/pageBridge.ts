// The page's side of the bridge, placed by the shell in the top frame of every page of the program's own
// origin before the page's own scripts run (built into dist/bridge.js; src/shell/bridge_script.cpp hands
// it its settings). It defines window.__kilomarkShell: invoke(name, args), invokeList(name, args,
// version), emit(event, payload), listen(event, handler).
//
// Every call carries the run's key, which the core requires on every route (script messages and fetches
// to app://localhost/__invoke/<name>): frames and workers have no key. The key stays in this closure. The
// functions that see it are taken here, before any other script runs, and called only through those
// references, so a page script that replaces Function.prototype.call, Reflect.apply or fetch later never
// receives it; the objects that hold it have no prototype whose getters a page script could replace.
import type { ListReply, ShellBridge, Unlisten } from '../bridge';
import { parseListReply, parseReply } from './replyText';

/** What the shell hands the script: spelled in the shell alone. */
export interface PageBridgeSettings {
  /** The run's key. */
  key: string;
  /** The message property that carries the key. */
  keyProperty: string;
  /** The request header that carries the key on the fetch route. */
  keyHeader: string;
  /** The commands whose reply is raw bytes (an ArrayBuffer), from the command table. */
  bytesReplies: string[];
  /** The page event by which the core delivers its events. */
  deliveryEvent: string;
}

type Post = (this: unknown, message: unknown) => Promise<unknown>;
interface MessageHandlers {
  invoke: { postMessage: Post };
  emit: { postMessage: Post };
}
/** The window as the web view gives it to the script. */
export type BridgePage = Window & typeof globalThis & { webkit: { messageHandlers: MessageHandlers } };

// Replies that are raw bytes come over fetch, which gives the page an ArrayBuffer; so do arguments
// too large for a script message.
const largeArguments = 1 << 20;
// More than one part's worth of bytes goes as several requests in order, the last of which runs the command.
const bytePart = 2 << 20;

type Bytes = ArrayBuffer | ArrayBufferView;
const isBytes = (value: unknown): value is Bytes => value instanceof ArrayBuffer || ArrayBuffer.isView(value);
const asUint8 = (value: Bytes) =>
  value instanceof ArrayBuffer ? new Uint8Array(value) : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
// With more than one byte argument every one goes as numbers, the form the core reads in any call.
const bytesAsNumbers = (_key: string, value: unknown) => (isBytes(value) ? Array.from(asUint8(value)) : value);

export const textOf = (reason: unknown): string =>
  reason !== null && typeof reason === 'object' && 'message' in reason ? String(reason.message) : String(reason);
const asText = (reason: unknown) => (typeof reason === 'string' ? reason : textOf(reason));

/** The one argument sent as the fetch body itself: a byte array under a plain key, when it is the only one. */
export function byteArgumentKey(args: unknown): string | null {
  if (args === null || typeof args !== 'object' || Array.isArray(args)) return null;
  const record = args as Record<string, unknown>;
  const keys = Object.keys(record).filter((key) => isBytes(record[key]));
  return keys.length === 1 && /^[A-Za-z0-9_]{1,64}$/.test(keys[0]) ? keys[0] : null;
}

export function installPageBridge(page: BridgePage, settings: PageBridgeSettings): void {
  if (page.__kilomarkShell) return;
  const { key, keyProperty, keyHeader, deliveryEvent } = settings;
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const fetchOwn = page.fetch;
  const handlers = page.webkit.messageHandlers;
  const bytesReplies = new Set(settings.bytesReplies);

  // The key goes on the handlers' prototype: WebKit makes the handler objects afresh when it resets them
  // (a refused navigation does), while the frame's prototype stays. Each frame has a prototype of its own.
  const prototype = Object.getPrototypeOf(handlers.invoke) as { postMessage: Post };
  const post = prototype.postMessage;
  defineProperty(prototype, 'postMessage', {
    value: function (this: unknown, message: object) {
      return apply(post, this, [{ ...message, [keyProperty]: key }]) as Promise<unknown>;
    },
  });

  // The byte argument goes as the body itself: fetch takes the page's own array (or a view into it), no
  // copy of it is made here. Its key and length and the other arguments go in headers.
  let uploads = 0;
  async function invokeWithBytes(name: string, args: Record<string, unknown>, byteKey: string): Promise<unknown> {
    const rest: Record<string, unknown> = {};
    for (const other of Object.keys(args)) if (other !== byteKey) rest[other] = args[other];
    const bytes = asUint8(args[byteKey] as Bytes);
    const announced = { 'Content-Type': 'application/octet-stream', 'Kilomark-Byte-Argument': byteKey + ' ' + bytes.byteLength };
    const withArguments = { ...announced, 'Kilomark-Arguments': encodeURIComponent(JSON.stringify(rest)) };
    if (bytes.byteLength <= bytePart) return invokeByFetch(name, withArguments, bytes);
    const upload = 'upload-' + Date.now() + '-' + ++uploads;
    for (let offset = 0; ; offset += bytePart) {
      const last = offset + bytePart >= bytes.byteLength;
      const headers = { ...(last ? withArguments : announced), 'Kilomark-Byte-Part': upload + ' ' + offset };
      const reply = invokeByFetch(name, headers, bytes.subarray(offset, offset + bytePart));
      if (last) return reply;
      await reply;
    }
  }

  async function invokeByFetch(name: string, headers: Record<string, string>, body: string | Uint8Array): Promise<unknown> {
    // Prototype-less, so fetch reads only what is written here while it reads the key.
    const keyed = { __proto__: null, ...headers, [keyHeader]: key } as unknown as Record<string, string>;
    const request = { __proto__: null, method: 'POST', headers: keyed, body } as RequestInit;
    const response = (await apply(fetchOwn, page, ['app://localhost/__invoke/' + encodeURIComponent(name), request])) as Response;
    if (!response.ok) throw await response.text();
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/json')) return JSON.parse(await response.text());
    return response.arrayBuffer();
  }

  function postInvoke<T>(message: object, parse: (reply: string) => T): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      handlers.invoke.postMessage(message).then(
        (reply) => {
          try {
            resolve(parse(reply as string));
          } catch (error) {
            reject(textOf(error));
          }
        },
        (reason) => reject(textOf(reason)),
      );
    });
  }

  // A list command's arguments are small: always a script message. Arguments that cannot be written as
  // JSON reject with the error's text.
  function invokeList(name: string, args: object, version: string): Promise<ListReply> {
    return new Promise<ListReply>((resolve, reject) => {
      const message = { name: String(name), args: JSON.stringify(args === undefined ? {} : args), version: String(version || '') };
      postInvoke(message, parseListReply).then(resolve, reject);
    }).catch((reason) => Promise.reject(asText(reason)));
  }

  function invoke(name: string, args: object): Promise<unknown> {
    return new Promise((resolve, reject) => {
      const command = String(name);
      const byteKey = byteArgumentKey(args);
      if (byteKey !== null) {
        invokeWithBytes(command, args as Record<string, unknown>, byteKey).then(resolve, (reason) => reject(asText(reason)));
        return;
      }
      let body: string;
      try {
        body = JSON.stringify(args === undefined ? {} : args, bytesAsNumbers);
      } catch (error) {
        reject(textOf(error));
        return;
      }
      if (bytesReplies.has(command) || body.length > largeArguments) {
        invokeByFetch(command, { 'Content-Type': 'application/json' }, body).then(resolve, (reason) => reject(asText(reason)));
        return;
      }
      postInvoke({ name: command, args: body }, parseReply).then(resolve, reject);
    });
  }

  function emit(event: string, payload?: unknown): Promise<undefined> {
    const body = JSON.stringify(payload === undefined ? null : payload);
    return handlers.emit.postMessage({ event: String(event), payload: body }).then(
      () => undefined,
      (reason) => Promise.reject(textOf(reason)),
    );
  }

  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  page.addEventListener(deliveryEvent, (message) => {
    const { event, payload } = ((message as CustomEvent).detail || {}) as { event?: string; payload?: unknown };
    for (const handler of [...(listeners.get(event as string) || [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(error);
      }
    }
  });

  // Events need no call of their own: the core sends every event to the main window's page.
  async function listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (payload: unknown) => handler(payload);
    listeners.get(name)!.add(entry);
    return () => {
      listeners.get(name)?.delete(entry);
    };
  }

  const shell: ShellBridge = { invoke, invokeList, emit, listen };
  defineProperty(page, '__kilomarkShell', {
    value: Object.freeze(shell),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
