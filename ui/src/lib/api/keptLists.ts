// The lists the page keeps (the lookup lists and the due lists) are asked for with the version held,
// so the core sends nothing when the list is unchanged and only the changed records when little
// changed. Each list's newest array is held here, and a caller is handed that very array as long as
// the list is unchanged, so a store that is set with it does not change and nothing is drawn again.
import { shellBridge, type ListReply } from './bridge';
import { errorText, invokeCommand } from './invoke';
import { recordListChange } from './listChanges';

export interface HeldList<T> {
  version: string;
  rows: T[];
}

/**
 * The list the page holds once it has taken `reply`: `held` itself when unchanged, else a new array
 * whose unchanged records are the held objects. Throws when the reply does not fit what is held.
 */
export function applyListReply<T>(held: HeldList<T> | null, reply: ListReply): HeldList<T> {
  if (reply.unchanged) {
    if (!held || held.version !== reply.version) throw new Error('unchanged from a list not held');
    return held;
  }
  const sent = Array.isArray(reply.rows) ? (reply.rows as T[]) : [];
  if (!reply.steps) return { version: reply.version, rows: sent };
  if (!held) throw new Error('changes to a list not held');
  const steps = reply.steps;
  let length = 0;
  for (let i = 1; i < steps.length; i += 2) length += steps[i];
  const rows = new Array<T>(length);
  let at = 0;
  let next = 0;
  for (let i = 0; i + 1 < steps.length; i += 2) {
    const [start, count] = [steps[i], steps[i + 1]];
    const from = start < 0 ? sent : held.rows;
    let k = start < 0 ? next : start;
    if (k + count > from.length) throw new Error('a step past the end of its list');
    for (const end = at + count; at < end; ) rows[at++] = from[k++];
    if (start < 0) next = k;
  }
  if (next !== sent.length) throw new Error('records sent but not placed');
  recordListChange(rows, { before: held.rows, steps, sent });
  return { version: reply.version, rows };
}

const held = new Map<string, HeldList<unknown>>();

// Under WebDriver only (navigator.webdriver): the end-to-end tests compare what the page holds with
// what a fresh call answers.
if (typeof navigator !== 'undefined' && navigator.webdriver && typeof window !== 'undefined') {
  (window as Window & { __kilomarkKeptLists?: () => object }).__kilomarkKeptLists = () => Object.fromEntries(held);
}

/** Forgets the list `name` held, when no page shows it any more (its records are let go). */
export function forgetKeptList(name: string): void {
  held.delete(name);
}

/** Forgets every list held (the tests' fresh start). */
export function forgetKeptLists(): void {
  held.clear();
}

/**
 * Calls a list command the page keeps; resolves with the list, the same array as before when the core
 * says it is unchanged. Without versions in the shell, a plain call.
 */
export async function queryKeptList<T>(name: string, args: object = {}): Promise<T[]> {
  const bridge = shellBridge();
  if (!bridge?.invokeList) return invokeCommand<T[]>(name, args);
  const holding = (held.get(name) ?? null) as HeldList<T> | null;
  const ask = async (version: string) => {
    try {
      return await bridge.invokeList!(name, args, version);
    } catch (reason) {
      throw errorText(reason);
    }
  };
  let taken: HeldList<T>;
  try {
    taken = applyListReply(holding, await ask(holding?.version ?? ''));
  } catch (reason) {
    if (typeof reason === 'string') throw reason;
    taken = applyListReply<T>(null, await ask('')); // what is held does not fit: the whole list
  }
  held.set(name, taken);
  return taken.rows;
}
