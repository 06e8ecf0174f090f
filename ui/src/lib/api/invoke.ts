import { shellBridge, type Unlisten } from './bridge';

/** Page event raised after every successful change of the shop's records. */
export const DATA_CHANGED_EVENT = 'kilomark-data-changed';

/** True inside the desktop shell, where commands can run. */
export function isDesktopShell(): boolean {
  return shellBridge() !== null;
}

/** The error text of a failed call: the core's text as it came, else the failure's message. */
export function errorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === 'object' && 'message' in reason) return String(reason.message);
  return String(reason);
}

/**
 * Calls a core command by name with one object of named arguments. Resolves with
 * the reply; rejects with the error text as a plain string.
 */
export async function invokeCommand<T = unknown>(name: string, args: object = {}): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw `Command ${name} needs the desktop shell`;
  try {
    return (await bridge.invoke(name, args)) as T;
  } catch (reason) {
    throw errorText(reason);
  }
}

/** The longest a hold keeps the event back, should what it waits on never settle. */
const LONGEST_HOLD_MS = 3000;
let hold: Promise<void> | null = null;
let heldBack = false;

/** Raises the data-changed event on the page's window, or once the hold in place ends. */
export function announceDataChanged(): void {
  if (hold) heldBack = true;
  else window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
}

/**
 * Holds the data-changed event back until `until` settles (at most a few seconds), then raises it once if
 * any change came meanwhile. The invoice form holds it while the viewer of a sale just saved opens: the
 * lists and cards read again on the event (megabytes on a large shop, parsed on the page's thread) would
 * otherwise land in the frames that draw the viewer and stall the page for their sum.
 */
export function holdDataChanged(until: Promise<unknown>): void {
  const ended = Promise.race([until, new Promise((late) => setTimeout(late, LONGEST_HOLD_MS))]).then(
    () => undefined,
    () => undefined,
  );
  const mine: Promise<void> = ended.then(() => {
    if (hold !== mine) return; // a later hold took its place and ends it
    hold = null;
    if (heldBack) {
      heldBack = false;
      announceDataChanged();
    }
  });
  hold = mine;
}

/**
 * Calls a command that changes the shop's records. The data-changed event is
 * raised when the reply arrives, before the caller receives it; a failure
 * raises nothing.
 */
export async function invokeMutation<T = unknown>(name: string, args: object = {}): Promise<T> {
  const reply = await invokeCommand<T>(name, args);
  announceDataChanged();
  return reply;
}

/** Emits a global event to the core; failures are ignored. */
export function emitShellEvent(event: string, payload?: unknown): void {
  const bridge = shellBridge();
  if (!bridge) return;
  try {
    const result: unknown = bridge.emit(event, payload);
    if (result instanceof Promise) result.catch(() => {});
  } catch {
    // The core may not listen (yet); nothing to report.
  }
}

/** Listens to a global event from the core; outside the shell nothing ever arrives. */
export async function listenShellEvent(
  event: string,
  handler: (payload: unknown) => void,
): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge) return () => {};
  return bridge.listen(event, handler);
}
