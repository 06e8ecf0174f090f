// Customers and suppliers, and a party's statement.
import type { Id, Stored, UnixSeconds } from './record';

export type PartyKind = 'customer' | 'supplier';

export interface PartyInput {
  id?: Id | null;
  name: string;
  phone?: string;
  address?: string;
  note?: string;
  kind: PartyKind;
  /** Positive: the party owed the shop when entered. */
  openingBalance?: number;
  /** Positive: the party owes the shop. Filled by list_parties; ignored on save. */
  balance?: number;
}

export type Party = Stored<PartyInput>;

export type StatementKind =
  | 'opening'
  | 'sale'
  | 'purchase'
  | 'receipt'
  | 'payment'
  | 'cheque_received'
  | 'cheque_issued';

export interface StatementRow {
  at: UnixSeconds;
  kind: StatementKind;
  /** The invoice, money row or cheque; null for the opening row. */
  refId: Id | null;
  number: string;
  title: string;
  /** Positive raises what the party owes the shop. */
  amount: number;
  balance: number;
}
