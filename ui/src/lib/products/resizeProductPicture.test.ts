// The picture shrinker with a stand-in image decoder and drawing surface: the size and quality it asks
// for, white under transparent parts, its three refusals, and the temporary address released every time.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  PICTURE_ENCODE_FAILED,
  PICTURE_NO_SURFACE,
  PICTURE_QUALITY,
  PICTURE_UNREADABLE,
  resizeProductPicture,
} from './resizeProductPicture';

interface Scene {
  /** The decoded picture's natural size, or null when it cannot be decoded. */
  natural: [number, number] | null;
  context: boolean;
  /** What the JPEG encoder hands back: bytes, nothing, or a throw. */
  encoded: 'bytes' | 'empty' | 'null' | 'throws';
}

let scene: Scene;
let drawn: { fills: string[]; canvas?: { width: number; height: number }; image?: unknown[]; quality?: unknown; type?: unknown };
let created: string[];
let revoked: string[];

beforeEach(() => {
  drawn = { fills: [] };
  created = [];
  revoked = [];
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
    const address = `blob:picture-${created.length}`;
    created.push(address);
    return address;
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((address) => void revoked.push(address));

  class FakeImage {
    naturalWidth = 0;
    naturalHeight = 0;
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    set src(_address: string) {
      queueMicrotask(() => {
        if (!scene.natural) return this.onerror?.();
        [this.naturalWidth, this.naturalHeight] = scene.natural;
        this.onload?.();
      });
    }
  }
  vi.stubGlobal('Image', FakeImage);

  const makeElement = document.createElement.bind(document);
  vi.spyOn(document, 'createElement').mockImplementation(((tag: string) => {
    if (tag !== 'canvas') return makeElement(tag);
    const canvas = {
      width: 0,
      height: 0,
      getContext: () =>
        scene.context
          ? {
              set fillStyle(colour: string) {
                drawn.fills.push(colour);
              },
              fillRect: () => {},
              drawImage: (...args: unknown[]) => {
                drawn.image = args.slice(1);
                drawn.canvas = { width: canvas.width, height: canvas.height };
              },
            }
          : null,
      toBlob: (done: (blob: Blob | null) => void, type: string, quality: number) => {
        drawn.type = type;
        drawn.quality = quality;
        if (scene.encoded === 'throws') throw new Error('tainted');
        if (scene.encoded === 'null') return done(null);
        done(new Blob(scene.encoded === 'bytes' ? [new Uint8Array([0xff, 0xd8, 0xff, 0xd9])] : []));
      },
    };
    return canvas;
  }) as typeof document.createElement);
});

afterEach(() => vi.unstubAllGlobals());

const file = () => new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' });

describe('resizeProductPicture', () => {
  it.each([
    { name: 'a camera photo', natural: [4000, 3000] as [number, number], want: [480, 360] },
    { name: 'a small picture is not enlarged', natural: [300, 200] as [number, number], want: [300, 200] },
    { name: 'a thin strip keeps one pixel', natural: [2, 3000] as [number, number], want: [1, 480] },
  ])('$name: drawn on white at $want, JPEG at the set quality', async ({ natural, want }) => {
    scene = { natural, context: true, encoded: 'bytes' };
    const bytes = await resizeProductPicture(file());
    expect([...bytes.slice(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
    expect(drawn.canvas).toEqual({ width: want[0], height: want[1] });
    expect(drawn.image).toEqual([0, 0, want[0], want[1]]);
    expect(drawn.fills).toEqual(['#ffffff']);
    expect([drawn.type, drawn.quality]).toEqual(['image/jpeg', PICTURE_QUALITY]);
    expect(PICTURE_QUALITY).toBe(0.85);
    expect(revoked).toEqual(created);
  });

  it.each([
    { name: 'a file the decoder cannot read', natural: null, context: true, encoded: 'bytes' as const, want: PICTURE_UNREADABLE },
    { name: 'a picture of no size', natural: [0, 0] as [number, number], context: true, encoded: 'bytes' as const, want: PICTURE_UNREADABLE },
    { name: 'no drawing surface', natural: [10, 10] as [number, number], context: false, encoded: 'bytes' as const, want: PICTURE_NO_SURFACE },
    { name: 'the encoder gives nothing', natural: [10, 10] as [number, number], context: true, encoded: 'null' as const, want: PICTURE_ENCODE_FAILED },
    { name: 'the encoder gives no bytes', natural: [10, 10] as [number, number], context: true, encoded: 'empty' as const, want: PICTURE_ENCODE_FAILED },
    { name: 'the encoder throws', natural: [10, 10] as [number, number], context: true, encoded: 'throws' as const, want: PICTURE_ENCODE_FAILED },
  ])('$name: refused with its message, the address released', async ({ natural, context, encoded, want }) => {
    scene = { natural, context, encoded };
    await expect(resizeProductPicture(file())).rejects.toBe(want);
    expect(created).toHaveLength(1);
    expect(revoked).toEqual(created);
  });
});
