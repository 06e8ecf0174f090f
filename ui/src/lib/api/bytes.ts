import type { Bytes } from './types';

/** Bytes as the JSON array of byte values that commands take. */
export function toByteArray(bytes: Bytes): number[] {
  if (bytes instanceof ArrayBuffer) return Array.from(new Uint8Array(bytes));
  return Array.from(bytes);
}

/** A binary reply as raw bytes, whether it came raw or as an array of byte values. */
export function toArrayBuffer(reply: unknown): ArrayBuffer {
  if (reply instanceof ArrayBuffer) return reply;
  if (ArrayBuffer.isView(reply)) {
    const view = new Uint8Array(reply.buffer, reply.byteOffset, reply.byteLength);
    return view.slice().buffer;
  }
  if (Array.isArray(reply)) return Uint8Array.from(reply as number[]).buffer;
  throw 'Unexpected reply for binary data';
}
