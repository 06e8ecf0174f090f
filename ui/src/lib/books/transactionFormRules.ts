// The rules of the money row form that do not need the screen: titles, labels,
// the future-expense rule and the time sent to the core.
import { addDays, fromUnixSeconds, isSameDay, timestampForDay } from '$lib/format';
import type { Transaction, TransactionKind } from '$lib/api/types/books';
import type { UnixSeconds } from '$lib/api/types/record';

const TITLES: Record<TransactionKind, [string, string]> = {
  income: ['ثبت درآمد', 'ویرایش درآمد'],
  expense: ['ثبت هزینه', 'ویرایش هزینه'],
  transfer: ['انتقال بین حسابها', 'ویرایش انتقال'],
  receipt: ['دریافت از طرفحساب', 'ویرایش دریافت'],
  payment: ['پرداخت به طرفحساب', 'ویرایش پرداخت'],
};

export function formTitle(kind: TransactionKind, editing: boolean): string {
  return TITLES[kind][editing ? 1 : 0];
}

/** The label of the account money enters or leaves. */
export function accountLabel(kind: TransactionKind): string {
  return kind === 'income' || kind === 'receipt' ? 'به حساب' : 'از حساب';
}

/** A day is in the future from the local midnight that starts tomorrow. */
export function isFutureDay(day: Date, now: Date = new Date()): boolean {
  return day.getTime() >= addDays(now, 1).getTime();
}

export interface PaidState {
  paid: boolean;
  /** True while paid is off because the form turned it off for a future date. */
  autoUnpaid: boolean;
}

/**
 * An expense dated ahead is entered unpaid; when its date comes back to today
 * or earlier, paid returns only if the form had turned it off itself.
 */
export function applyFutureRule(state: PaidState, kind: TransactionKind, future: boolean): PaidState {
  if (kind !== 'expense') return state;
  if (future && state.paid) return { paid: false, autoUnpaid: true };
  if (!future && state.autoUnpaid) return { paid: true, autoUnpaid: false };
  return state;
}

/** An edited row keeps its own time while its day is unchanged; otherwise the chosen day's time. */
export function timeToSend(
  editing: Pick<Transaction, 'at'> | null,
  chosen: Date,
  now: Date = new Date(),
): UnixSeconds {
  if (editing && isSameDay(fromUnixSeconds(editing.at), chosen)) return editing.at;
  return timestampForDay(chosen, now);
}

/** Whether the "همه مانده" link fits: a new row whose party's balance points the row's way. */
export function offersWholeBalance(kind: TransactionKind, isNew: boolean, balance: number): boolean {
  if (!isNew) return false;
  return (kind === 'receipt' && balance > 0) || (kind === 'payment' && balance < 0);
}
