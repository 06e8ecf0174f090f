/** Bytes as the page holds them; sent to the core as an array of byte values. */
export type Bytes = Uint8Array | ArrayBuffer | readonly number[];

/**
 * Bytes as a command argument: the bridge sends a Uint8Array argument as the
 * request's raw body, so a file never becomes a JSON array of numbers.
 */
export function toBytes(bytes: Bytes): Uint8Array {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  return Uint8Array.from(bytes);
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
