// Whether a form holds work that closing it would throw away: its fields differ from what it opened with.
// A form reads its fields once when it opens (`untrack(fields)`) and compares on every change.
import { confirmDialog } from './confirmDialog.svelte';

/** True when the form's fields, as plain data, differ from those it opened with. */
export function changedSince(opened: unknown, now: unknown): boolean {
  return JSON.stringify(opened) !== JSON.stringify(now);
}

/** Asks whether to throw away what was typed; true on yes. Every form asks in these words. */
export const confirmDiscard = (): Promise<boolean> =>
  confirmDialog.confirm({
    title: 'آنچه نوشتهاید پاک شود؟',
    description: 'این فرم هنوز ذخیره نشده است.',
    confirmLabel: 'بستن بدون ذخیره',
    cancelLabel: 'ادامه نوشتن',
  });
