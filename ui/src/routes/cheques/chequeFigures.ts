// What the cheques page derives from the whole list: the shown rows, the totals and each row's actions.
import type { Cheque, ChequeKind } from '$lib/api/types/books';

export type StatusFilter = 'pending' | 'all';
export type ChequeAction = 'clear' | 'bounce' | 'edit' | 'reopen' | 'delete';

/** Cheques of the chosen kind, all or only pending ones, in the core's order. */
export function shownCheques(cheques: readonly Cheque[], kind: ChequeKind, status: StatusFilter): Cheque[] {
  return cheques.filter((c) => c.kind === kind && (status === 'all' || c.status === 'pending'));
}

/** Sums of the pending cheques of each kind over the whole list, whatever the filters. */
export function pendingTotals(cheques: readonly Cheque[]): Record<ChequeKind, number> {
  const totals = { received: 0, issued: 0 };
  for (const c of cheques) if (c.status === 'pending') totals[c.kind] += c.amount;
  return totals;
}

/** A pending cheque is cleared, bounced, edited or deleted; a cleared one only reopened; a bounced one reopened or deleted. */
export function chequeActions(cheque: Pick<Cheque, 'status'>): ChequeAction[] {
  switch (cheque.status) {
    case 'pending':
      return ['clear', 'bounce', 'edit', 'delete'];
    case 'cleared':
      return ['reopen'];
    default:
      return ['reopen', 'delete'];
  }
}

/** How urgent a pending cheque's due day reads: past, within three days, or later. */
export function dueTone(daysFromToday: number): 'past' | 'soon' | 'later' {
  if (daysFromToday < 0) return 'past';
  if (daysFromToday <= 3) return 'soon';
  return 'later';
}
