// What is paid now, per account. The default account takes the whole total
// and follows it until the user types an amount into any account.
import type { Id } from '$lib/api/types/record';

/** "unset": the shop's first account; an id: that account; null: no default. */
export type DefaultAccount = 'unset' | Id | null;
export type PaymentMap = Readonly<Record<Id, number>>;

export function defaultAccountId(choice: DefaultAccount, accounts: readonly { id: Id }[]): Id | null {
  if (choice === 'unset') return accounts[0]?.id ?? null;
  return choice;
}

/** The map while a default account exists: that account with the whole total; else the map as it is. */
export function followTotal(map: PaymentMap, choice: DefaultAccount, accounts: readonly { id: Id }[], total: number): PaymentMap {
  const id = defaultAccountId(choice, accounts);
  return id === null ? map : { [id]: total };
}

/** Typing into an account ends the default's claim on the total; the other entries stay. */
export const typedAmount = (map: PaymentMap, accountId: Id, amount: number) => ({
  choice: null as DefaultAccount,
  map: { ...map, [accountId]: amount } as PaymentMap,
});

/** The sum of the map over the shop's accounts. */
export const paidAmount = (map: PaymentMap, accounts: readonly { id: Id }[]) =>
  accounts.reduce((sum, account) => sum + (map[account.id] ?? 0), 0);

/** The payments sent with the invoice: in account-list order, only amounts above 0. */
export const paymentInputs = (map: PaymentMap, accounts: readonly { id: Id }[]) =>
  accounts
    .map((account) => ({ accountId: account.id, amount: map[account.id] ?? 0 }))
    .filter((payment) => payment.amount > 0);
