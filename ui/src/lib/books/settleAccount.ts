// The account a settle dialog proposes before the user chooses one.
import type { Account } from '$lib/api/types/books';
import type { Id } from '$lib/api/types/record';

/** With preferBank the first bank account (else the first account); without it the first account. */
export function proposedAccount(accounts: readonly Pick<Account, 'id' | 'kind'>[], preferBank: boolean): Id | null {
  if (accounts.length === 0) return null;
  const bank = preferBank ? accounts.find((a) => a.kind === 'bank') : undefined;
  return (bank ?? accounts[0]).id ?? null;
}
