// One pending confirmation request at a time; the frame's dialog shows it and
// answers through answerConfirm.
//
// A request that carries `run` keeps the dialog open on confirmation, its buttons
// disabled, until the command answers: the button that asked sits under the
// modal dialog, so nothing can start the command a second time meanwhile.
//   await confirm({ title: 'پاک شود؟', run: () => remove(row) });

import { followRemovedRow } from './focusLanding';

export interface ConfirmOptions {
  title: string;
  /** Shown with its line breaks. */
  description?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** The confirm button looks destructive unless this is exactly false. */
  destructive?: boolean;
  /** Run on confirmation while the dialog waits; its failure is the caller's to show. */
  run?: () => Promise<unknown>;
}

export type ConfirmRequest = string | ConfirmOptions;

export interface PendingConfirm {
  title: string;
  description: string | null;
  confirmLabel: string;
  cancelLabel: string;
  destructive: boolean;
}

const DEFAULT_CONFIRM_LABEL = 'تأیید';
const DEFAULT_CANCEL_LABEL = 'انصراف';

function normalise(request: ConfirmRequest): PendingConfirm {
  const options = typeof request === 'string' ? { title: request } : request;
  return {
    title: options.title,
    description: options.description ?? null,
    confirmLabel: options.confirmLabel ?? DEFAULT_CONFIRM_LABEL,
    cancelLabel: options.cancelLabel ?? DEFAULT_CANCEL_LABEL,
    destructive: options.destructive !== false,
  };
}

let pending = $state<PendingConfirm | null>(null);
let running = $state(false);
let settle: ((confirmed: boolean) => void) | null = null;
// The control focused when the request came (a row's delete): a confirmed request may take its row away.
let asker: Element | null = null;
let work: (() => Promise<unknown>) | null = null;

function close(confirmed: boolean): void {
  const resolve = settle;
  if (confirmed) followRemovedRow(asker);
  asker = null;
  settle = null;
  work = null;
  pending = null;
  resolve?.(confirmed);
}

/** Answers the pending request, if any, and clears it; ignored while a confirmed command runs. */
export function answerConfirm(confirmed: boolean): void {
  if (running) return;
  const run = work;
  if (!confirmed || !run) {
    close(confirmed);
    return;
  }
  running = true;
  const finish = () => {
    running = false;
    close(true);
  };
  run().then(finish, finish);
}

/** Asks for a confirmation; a new request first answers the pending one with false. */
export function confirm(request: ConfirmRequest): Promise<boolean> {
  if (running) return Promise.resolve(false);
  answerConfirm(false);
  return new Promise<boolean>((resolve) => {
    pending = normalise(request);
    work = typeof request === 'string' ? null : (request.run ?? null);
    settle = resolve;
    asker = typeof document === 'undefined' ? null : document.activeElement;
  });
}

export const confirmDialog = {
  confirm,
  answerConfirm,
  /** The request the dialog shows, or null. */
  get pending(): PendingConfirm | null {
    return pending;
  },
  /** True while a confirmed request's command runs. */
  get running(): boolean {
    return running;
  },
};
