import { describe, expect, it } from 'vitest';
import type { Transaction } from '$lib/api/types/books';
import { transactionRow } from '../../test/records';
import {
  balanceDirectionLabel,
  chequeStatusLabels,
  describeTransaction,
  invoiceKindLabels,
  statementKindLabels,
  transactionKindLabels,
} from './labels';

describe('label tables', () => {
  it('hold the exact texts', () => {
    expect(transactionKindLabels).toEqual({
      income: 'درآمد',
      expense: 'هزینه',
      transfer: 'انتقال',
      receipt: 'دریافت',
      payment: 'پرداخت',
    });
    expect(invoiceKindLabels).toEqual({ sale: 'فاکتور فروش', purchase: 'فاکتور خرید' });
    expect(statementKindLabels.cheque_received).toBe('چک دریافتی (در جریان)');
    expect(statementKindLabels.cheque_issued).toBe('چک پرداختی (در جریان)');
    expect(statementKindLabels.opening).toBe('مانده اولیه');
    expect(chequeStatusLabels).toEqual({ pending: 'در جریان', cleared: 'وصولشده', bounced: 'برگشتی' });
  });
  it('carry no zero-width non-joiner', () => {
    const all = [transactionKindLabels, invoiceKindLabels, statementKindLabels, chequeStatusLabels]
      .flatMap((table) => Object.values(table))
      .join('');
    expect(all).not.toContain('\u200c');
  });
});

describe('balanceDirectionLabel', () => {
  it.each([
    [1500, 'بدهکار'],
    [-1, 'بستانکار'],
    [0, 'تسویه'],
  ])('%i gives %s', (balance, want) => {
    expect(balanceDirectionLabel(balance)).toBe(want);
  });
});

describe('describeTransaction', () => {
  const row = (fields: Partial<Transaction>): Transaction => transactionRow(fields);
  it.each([
    {
      name: 'a sale payment with a title still shows the invoice',
      row: row({ kind: 'receipt', title: 'نقد', invoiceNumber: 42, invoiceKind: 'sale', partyName: 'رضا' }),
      want: 'فاکتور فروش شماره 42',
    },
    {
      name: 'a purchase payment',
      row: row({ kind: 'payment', invoiceNumber: 7, invoiceKind: 'purchase' }),
      want: 'فاکتور خرید شماره 7',
    },
    {
      name: 'an invoice number without its kind falls through',
      row: row({ kind: 'receipt', invoiceNumber: 7, partyName: 'رضا' }),
      want: 'دریافت از رضا',
    },
    { name: 'a titled transfer shows the title', row: row({ kind: 'transfer', title: 'شارژ صندوق', toAccountName: 'بانک' }), want: 'شارژ صندوق' },
    { name: 'a transfer names its target', row: row({ kind: 'transfer', toAccountName: 'بانک ملت' }), want: 'انتقال به بانک ملت' },
    { name: 'a transfer without its target', row: row({ kind: 'transfer', toAccountName: null }), want: 'انتقال به حساب دیگر' },
    { name: 'a receipt names its party', row: row({ kind: 'receipt', partyName: 'رضا' }), want: 'دریافت از رضا' },
    { name: 'a receipt without a party', row: row({ kind: 'receipt' }), want: 'دریافت از طرفحساب' },
    { name: 'a payment names its party', row: row({ kind: 'payment', partyName: 'لوازم یدکی' }), want: 'پرداخت به لوازم یدکی' },
    { name: 'a payment with an empty party name', row: row({ kind: 'payment', partyName: '' }), want: 'پرداخت به طرفحساب' },
    { name: 'an expense shows its category', row: row({ kind: 'expense', categoryName: 'اجاره' }), want: 'اجاره' },
    { name: 'an income without a category shows its kind', row: row({ kind: 'income', categoryName: null }), want: 'درآمد' },
    { name: 'an empty title counts as none', row: row({ kind: 'expense', title: '' }), want: 'هزینه' },
  ])('$name', ({ row, want }) => {
    expect(describeTransaction(row)).toBe(want);
  });
});
