// The one module that touches the desktop shell's bridge object. The shell
// places `window.__kilomarkShell` before any page script runs; outside the
// shell (a plain browser) it is absent. Tests substitute a fake with
// `useShellBridge`.

export type Unlisten = () => void;

/**
 * The reply to a call for a list the page keeps, which named the version the page holds ('' for none):
 * the version the page holds once it has taken the reply, and either `unchanged`, the whole list as
 * `rows`, or `steps` that build the new list from the held one and the records they take from `rows`.
 */
export interface ListReply {
  version: string;
  unchanged?: boolean;
  rows?: unknown;
  /** Pairs (start, count): `count` held records from `start`, or with start -1 the next `count` of `rows`. */
  steps?: number[];
}

export interface ShellBridge {
  /** Resolves with the parsed JSON reply (an ArrayBuffer for raw replies) or rejects with the error text. */
  invoke(name: string, args: object): Promise<unknown>;
  /** A list command, answered with what changed since `version`; absent where the shell has no versions. */
  invokeList?(name: string, args: object, version: string): Promise<ListReply>;
  emit(event: string, payload?: unknown): void;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __kilomarkShell?: ShellBridge;
  }
}

let substitute: ShellBridge | null | undefined;

/** The shell's bridge, or null outside the desktop shell. */
export function shellBridge(): ShellBridge | null {
  if (substitute !== undefined) return substitute;
  if (typeof window === 'undefined') return null;
  return window.__kilomarkShell ?? null;
}

/** Replaces the bridge (a fake, or null for "outside the shell"); undefined restores the real one. */
export function useShellBridge(bridge: ShellBridge | null | undefined): void {
  substitute = bridge;
}
