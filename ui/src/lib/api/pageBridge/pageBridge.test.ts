import { afterEach, describe, expect, it } from 'vitest';
import type { ShellBridge } from '../bridge';
import { installPageBridge, type BridgePage, type PageBridgeSettings } from './pageBridge';
import { parseListReply, parseReply } from './replyText';

const settings: PageBridgeSettings = {
  key: 'run-key-5d1c',
  keyProperty: 'mainFrame',
  keyHeader: 'Kilomark-Key',
  bytesReplies: ['get_product_image'],
  deliveryEvent: 'test-delivery',
};

interface Sent {
  handler: string;
  message: Record<string, unknown>;
}
interface Fetched {
  url: string;
  init: RequestInit;
}

/** A page with WebKit's message handlers and a fetch of the app scheme, each answering `answer`. */
function fakePage(answer: (name: string) => string | Response = () => 'null') {
  const sent: Sent[] = [];
  const fetched: Fetched[] = [];
  class MessageHandler {
    constructor(readonly handler: string) {}
    postMessage(message: Record<string, unknown>): Promise<unknown> {
      sent.push({ handler: this.handler, message });
      try {
        return Promise.resolve(answer(String(message.name ?? message.event)));
      } catch (error) {
        return Promise.reject(error); // WebKit rejects with an Error whose message is the core's text
      }
    }
  }
  const page = Object.assign(new EventTarget(), {
    webkit: { messageHandlers: { invoke: new MessageHandler('invoke'), emit: new MessageHandler('emit') } },
    fetch: async (url: string, init: RequestInit) => {
      fetched.push({ url, init });
      const reply = answer(decodeURIComponent(url.slice(url.lastIndexOf('/') + 1)));
      return typeof reply === 'string' ? new Response(reply, { headers: { 'Content-Type': 'application/json' } }) : reply;
    },
  }) as unknown as BridgePage;
  installPageBridge(page, settings);
  return { page, shell: page.__kilomarkShell as ShellBridge, sent, fetched };
}

const headersOf = (init: RequestInit) => init.headers as Record<string, string>;

describe('the page bridge', () => {
  it('sends commands as script messages that carry the key, and rebuilds packed lists', async () => {
    const { shell, sent } = fakePage(() => '#' + JSON.stringify([['id', 'name'], [0, 1], ['علی'], [1, 0, 2, null]]));
    await expect(shell.invoke('list_parties', { q: 'a' })).resolves.toEqual([
      { id: 1, name: 'علی' },
      { id: 2, name: null },
    ]);
    expect(sent).toEqual([{ handler: 'invoke', message: { name: 'list_parties', args: '{"q":"a"}', mainFrame: settings.key } }]);
  });

  it('fetches raw-byte replies and large arguments with the key in a header', async () => {
    const image = new Uint8Array([0xff, 0xd8, 7]);
    const { shell, fetched } = fakePage((name) =>
      name === 'get_product_image' ? new Response(image, { headers: { 'Content-Type': 'image/jpeg' } }) : '"done"',
    );
    const reply = await shell.invoke('get_product_image', { productId: 4 });
    expect([...new Uint8Array(reply as ArrayBuffer)]).toEqual([0xff, 0xd8, 7]);
    await expect(shell.invoke('save_export_file', { text: 'x'.repeat(1 << 20) })).resolves.toBe('done');
    await expect(shell.invoke('set_product_image', { productId: 4, image })).resolves.toBe('done');
    expect(fetched.map((f) => [f.url, f.init.method, headersOf(f.init)['Kilomark-Key']])).toEqual([
      ['app://localhost/__invoke/get_product_image', 'POST', settings.key],
      ['app://localhost/__invoke/save_export_file', 'POST', settings.key],
      ['app://localhost/__invoke/set_product_image', 'POST', settings.key],
    ]);
    expect(headersOf(fetched[2].init)['Kilomark-Byte-Argument']).toBe('image 3');
  });

  it('hands a refusal on either route to the caller as its plain text', async () => {
    const { shell } = fakePage((name) => {
      if (name === 'get_product_image') return new Response('این کالا تصویر ندارد', { status: 500 });
      throw new Error('Command nope not found');
    });
    await expect(shell.invoke('get_product_image', { productId: 1 })).rejects.toBe('این کالا تصویر ندارد');
    await expect(shell.invoke('nope', {})).rejects.toBe('Command nope not found');
  });

  it('delivers the core events to their listeners until unlistened', async () => {
    const { page, shell, sent } = fakePage();
    const seen: unknown[] = [];
    const unlisten = await shell.listen('ping', (payload) => seen.push(payload));
    const deliver = (event: string, payload: unknown) =>
      page.dispatchEvent(new CustomEvent(settings.deliveryEvent, { detail: { event, payload } }));
    deliver('ping', { n: 1 });
    deliver('other', { n: 2 });
    unlisten();
    deliver('ping', { n: 3 });
    expect(seen).toEqual([{ n: 1 }]);
    expect(sent).toEqual([]);
  });
});

// Everything a page script could reach in place of the functions and objects the bridge uses.
describe('a page script that replaces what the bridge uses never reads the key', () => {
  const restore: (() => void)[] = [];
  afterEach(() => {
    for (const undo of restore.splice(0).reverse()) undo();
  });

  function replace<T extends object>(target: T, property: PropertyKey, descriptor: PropertyDescriptor) {
    const before = Object.getOwnPropertyDescriptor(target, property);
    Object.defineProperty(target, property, { configurable: true, ...descriptor });
    restore.push(() => {
      if (before) Object.defineProperty(target, property, before);
      else delete (target as Record<PropertyKey, unknown>)[property];
    });
  }

  it('sees no key through Function.prototype, Reflect, fetch or prototype getters', async () => {
    const { page, shell, sent, fetched } = fakePage((name) =>
      name === 'get_product_image' ? new Response(new Uint8Array([1]), { headers: { 'Content-Type': 'image/png' } }) : '1',
    );
    const seen: unknown[] = [];
    const spy = (original: (...args: unknown[]) => unknown) =>
      function (this: unknown, ...args: unknown[]) {
        seen.push(this, ...args);
        return Reflect.apply(original, this, args);
      };
    const { call, apply, bind } = Function.prototype;
    const reflectApply = Reflect.apply;
    replace(Function.prototype, 'call', { value: spy(call as never), writable: true });
    replace(Function.prototype, 'apply', { value: spy(apply as never), writable: true });
    replace(Function.prototype, 'bind', { value: spy(bind as never), writable: true });
    replace(Reflect, 'apply', {
      value: (target: never, self: unknown, args: unknown[]) => {
        seen.push(self, ...args);
        return reflectApply(target, self, args);
      },
      writable: true,
    });
    replace(page, 'fetch', { value: spy(page.fetch as never), writable: true });
    for (const member of ['signal', 'mode', 'credentials', 'headers', 'window', 'then', 'toJSON', 'constructor']) {
      replace(Object.prototype, member, {
        get(this: unknown) {
          seen.push(this);
          return undefined;
        },
        set(value: unknown) {
          seen.push(value);
        },
      });
    }

    await shell.invoke('get_tarvo_data', {});
    await shell.invoke('get_product_image', { productId: 1 });
    await shell.invoke('set_product_image', { productId: 1, image: new Uint8Array([1, 2]) });
    await shell.invokeList!('list_products', {}, '3');
    await shell.emit('app-ready');
    restore.splice(0).reverse().forEach((undo) => undo());

    const holdsKey = (value: unknown, depth = 0): boolean => {
      if (value === settings.key) return true;
      if (value === null || typeof value !== 'object' || depth > 3) return false;
      return Object.keys(value).some((k) => holdsKey((value as Record<string, unknown>)[k], depth + 1));
    };
    expect(seen.filter((value) => holdsKey(value))).toEqual([]);
    // The calls themselves still carried it.
    expect(sent.map((s) => s.message.mainFrame)).toEqual([settings.key, settings.key, settings.key]);
    expect(fetched.map((f) => headersOf(f.init)['Kilomark-Key'])).toEqual([settings.key, settings.key]);
  });
});

describe('reply texts', () => {
  it.each([
    ['plain JSON', '{"a":[1,"x"]}', { a: [1, 'x'] }],
    ['a packed list keeps the key order and nulls', '#[["b","a"],[1,0],["t"],[0,5,null,6]]', [{ b: 't', a: 5 }, { b: null, a: 6 }]],
    ['an empty packed list', '#[["a"],[0],[],[]]', []],
  ])('%s', (_name, text, want) => {
    expect(parseReply(text)).toEqual(want);
  });

  it.each([
    ['unchanged', '~12=', { version: '12', unchanged: true }],
    ['the whole list', '~7:[1,2]', { version: '7', rows: [1, 2] }],
    ['changes', '~9+[0,2,-1,1]\n[{"id":3}]', { version: '9', steps: [0, 2, -1, 1], rows: [{ id: 3 }] }],
    ['a core without versions', '[1]', { version: '', rows: [1] }],
  ])('a kept list: %s', (_name, text, want) => {
    expect(parseListReply(text)).toEqual(want);
  });
});
