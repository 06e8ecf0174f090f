// How a reply's text becomes the value the page receives. A long list arrives with its keys written once
// ("#" and [keys, textColumns, texts, values], made in src/shell/row_packing.h); a reply to a call for a
// list the page keeps starts with "~" and its version (src/shell/page_text.h).
import type { ListReply } from '../bridge';

/** The value of a reply's text: plain JSON, or a packed list rebuilt as the array of objects JSON.parse gives. */
export function parseReply(reply: string): unknown {
  if (reply.charCodeAt(0) !== 35) return JSON.parse(reply);
  const [keys, textColumns, texts, values] = JSON.parse(reply.slice(1)) as [string[], number[], string[], unknown[]];
  const width = keys.length;
  // Each row starts as a copy of one object holding every key in order: the engine then builds every
  // row in one shape instead of growing each key by key (the reminders' rows in about two thirds of
  // the time).
  const shape: Record<string, unknown> = {};
  for (const key of keys) shape[key] = null;
  const rows = new Array<Record<string, unknown>>(values.length / width);
  for (let row = 0, at = 0; at < values.length; row++) {
    const record = { ...shape };
    for (let column = 0; column < width; column++, at++) {
      const value = values[at];
      record[keys[column]] = textColumns[column] === 1 && value !== null ? texts[value as number] : value;
    }
    rows[row] = record;
  }
  return rows;
}

/**
 * The reply to a call for a list the page keeps (one that named the version it holds): "~", the
 * version, then "=" (the page holds it already), ":" and the list, or "+", the steps as JSON, a line
 * feed and the records sent. A reply without "~" is the whole list of a core that keeps no versions.
 */
export function parseListReply(reply: string): ListReply {
  if (reply.charCodeAt(0) !== 126) return { version: '', rows: parseReply(reply) };
  let at = 1;
  while (reply.charCodeAt(at) >= 48 && reply.charCodeAt(at) <= 57) at++;
  const version = reply.slice(1, at);
  if (reply[at] === '=') return { version, unchanged: true };
  if (reply[at] === ':') return { version, rows: parseReply(reply.slice(at + 1)) };
  const line = reply.indexOf('\n', at);
  return { version, steps: JSON.parse(reply.slice(at + 1, line)) as number[], rows: parseReply(reply.slice(line + 1)) };
}
