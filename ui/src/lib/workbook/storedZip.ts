// A ZIP container whose entries are stored, not compressed: the workbook needs no compression library.

export interface ZipEntry {
  name: string;
  data: Uint8Array;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/** The ZIP format's CRC-32 (reflected polynomial 0xEDB88320). */
export function crc32(data: Uint8Array): number {
  let crc = 0xffffffff;
  for (let i = 0; i < data.length; i++) crc = CRC_TABLE[(crc ^ data[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const END_RECORD = 22;
const VERSION = 20;
const UTF8_NAMES = 0x0800;
const STORED = 0;
const DOS_DATE_1980_01_01 = 33;

/** The entries in the given order, each with its local header, then the central directory and end record. */
export function storedZip(entries: ZipEntry[]): Uint8Array {
  const encoder = new TextEncoder();
  const items = entries.map((entry) => ({ name: encoder.encode(entry.name), data: entry.data, crc: crc32(entry.data) }));
  const entriesSize = items.reduce((sum, item) => sum + LOCAL_HEADER + item.name.length + item.data.length, 0);
  const directorySize = items.reduce((sum, item) => sum + CENTRAL_HEADER + item.name.length, 0);
  const bytes = new Uint8Array(entriesSize + directorySize + END_RECORD);
  const view = new DataView(bytes.buffer);
  let at = 0;
  const u16 = (value: number) => {
    view.setUint16(at, value, true);
    at += 2;
  };
  const u32 = (value: number) => {
    view.setUint32(at, value, true);
    at += 4;
  };
  const put = (data: Uint8Array) => {
    bytes.set(data, at);
    at += data.length;
  };

  const offsets: number[] = [];
  for (const item of items) {
    offsets.push(at);
    u32(0x04034b50);
    u16(VERSION);
    u16(UTF8_NAMES);
    u16(STORED);
    u16(0);
    u16(DOS_DATE_1980_01_01);
    u32(item.crc);
    u32(item.data.length);
    u32(item.data.length);
    u16(item.name.length);
    u16(0);
    put(item.name);
    put(item.data);
  }
  const directoryStart = at;
  items.forEach((item, i) => {
    u32(0x02014b50);
    u16(VERSION);
    u16(VERSION);
    u16(UTF8_NAMES);
    u16(STORED);
    u16(0);
    u16(DOS_DATE_1980_01_01);
    u32(item.crc);
    u32(item.data.length);
    u32(item.data.length);
    u16(item.name.length);
    u16(0);
    u16(0);
    u16(0);
    u16(0);
    u32(0);
    u32(offsets[i]);
    put(item.name);
  });
  const directoryLength = at - directoryStart;
  u32(0x06054b50);
  u16(0);
  u16(0);
  u16(items.length);
  u16(items.length);
  u32(directoryLength);
  u32(directoryStart);
  u16(0);
  return bytes;
}
