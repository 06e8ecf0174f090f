// One pending confirmation request at a time; the frame's dialog shows it and
// answers through answerConfirm.

export interface ConfirmOptions {
  title: string;
  /** Shown with its line breaks. */
  description?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** The confirm button looks destructive unless this is exactly false. */
  destructive?: boolean;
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
let settle: ((confirmed: boolean) => void) | null = null;

/** Answers the pending request, if any, and clears it. */
export function answerConfirm(confirmed: boolean): void {
  const resolve = settle;
  settle = null;
  pending = null;
  resolve?.(confirmed);
}

/** Asks for a confirmation; a new request first answers the pending one with false. */
export function confirm(request: ConfirmRequest): Promise<boolean> {
  answerConfirm(false);
  return new Promise<boolean>((resolve) => {
    pending = normalise(request);
    settle = resolve;
  });
}

export const confirmDialog = {
  confirm,
  answerConfirm,
  /** The request the dialog shows, or null. */
  get pending(): PendingConfirm | null {
    return pending;
  },
};
