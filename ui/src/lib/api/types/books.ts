// The books: cash and bank accounts, income and expense categories, cheques and money rows.
import type { InvoiceKind } from './invoices';
import type { Id, Stored, UnixSeconds } from './record';

export type AccountKind = 'cash' | 'bank';

export interface AccountInput {
  id?: Id | null;
  name: string;
  kind: AccountKind;
  openingBalance?: number;
  note?: string;
  /** Filled by list_accounts; ignored on save. */
  balance?: number;
}

export type Account = Stored<AccountInput>;

export type CategoryKind = 'income' | 'expense';

export interface CategoryInput {
  id?: Id | null;
  name: string;
  kind: CategoryKind;
}

export type Category = Stored<CategoryInput>;

export type ChequeKind = 'received' | 'issued';
export type ChequeStatus = 'pending' | 'cleared' | 'bounced';

export interface ChequeInput {
  id?: Id | null;
  kind: ChequeKind;
  partyId?: Id | null;
  categoryId?: Id | null;
  amount: number;
  dueAt: UnixSeconds;
  number?: string;
  bank?: string;
  note?: string;
  status?: ChequeStatus | '';
  settledAt?: UnixSeconds | null;
  partyName?: string | null;
  categoryName?: string | null;
  accountName?: string | null;
}

export type Cheque = Stored<ChequeInput>;

export type TransactionKind = 'income' | 'expense' | 'transfer' | 'receipt' | 'payment';

export interface TransactionInput {
  id?: Id | null;
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  accountId?: Id | null;
  toAccountId?: Id | null;
  categoryId?: Id | null;
  partyId?: Id | null;
  title?: string;
  note?: string;
  paid?: boolean;
  // Filled on lists; read and ignored on save.
  seriesId?: Id | null;
  invoiceId?: Id | null;
  invoiceNumber?: number | null;
  invoiceKind?: InvoiceKind | null;
  chequeId?: Id | null;
  accountName?: string | null;
  toAccountName?: string | null;
  categoryName?: string | null;
  partyName?: string | null;
}

export type Transaction = Stored<TransactionInput>;
