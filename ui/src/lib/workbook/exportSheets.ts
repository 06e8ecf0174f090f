// The nine sheets of the export, in their order, from the document the core answers.
import type {
  AccountKind,
  ChequeKind,
  ExportDocument,
  InvoiceStatus,
  PartyKind,
  TransactionKind,
} from '$lib/api/types';
import {
  balanceDirectionLabel,
  chequeStatusLabels,
  formatDate,
  formatTime,
  invoiceKindLabels,
  multiplyThousandths,
  QTY_SCALE,
  transactionKindLabels,
} from '$lib/format';
import type { CellValue, Column, Sheet } from './sheet';

export interface ExportContext {
  /** The business name. */
  tarvoName: string;
  /** "تومان" or "ریال". */
  currencyLabel: string;
  /** The export time in whole Unix seconds. */
  now: number;
}

const dateTime = (at: number | null): CellValue => (at === null ? '' : `${formatDate(at)} ${formatTime(at)}`);
const dateOnly = (at: number | null): CellValue => (at === null ? '' : formatDate(at));
const quantity = (thousandths: number): number => thousandths / QTY_SCALE;
const yesNo = (flag: boolean) => (flag ? 'بله' : 'خیر');
const deletedMark = (active: boolean) => (active ? '' : 'حذف شده');
const sum = (values: number[]) => values.reduce((total, value) => total + value, 0);

const invoiceStatusLabels: Record<InvoiceStatus, string> = { active: 'معتبر', cancelled: 'باطل' };
const accountKindLabels: Record<AccountKind, string> = { cash: 'صندوق', bank: 'بانک' };
const partyKindLabels: Record<PartyKind, string> = { customer: 'مشتری', supplier: 'تأمینکننده' };
const chequeKindLabels: Record<ChequeKind, string> = { received: 'دریافتی', issued: 'پرداختی' };
const stockKindLabels: Record<string, string> = { sale: 'فروش', purchase: 'خرید', adjust: 'شمارش' };
const moneyDirections: Record<TransactionKind, string> = {
  income: 'ورود',
  receipt: 'ورود',
  expense: 'خروج',
  payment: 'خروج',
  transfer: 'انتقال',
};

const text = (header: string, width: number): Column => ({ header, width });
const textCode = (header: string, width: number): Column => ({ header, width, format: 'text' });
const number = (header: string, width: number): Column => ({ header, width, format: 'number' });

/** The stock's value at the buying price; a stock below zero counts as none. */
const stockValue = (stock: number, buyPrice: number) => multiplyThousandths(Math.max(0, stock), buyPrice);

function summarySheet(doc: ExportDocument, context: ExportContext): Sheet {
  const activeParties = doc.parties.filter((party) => party.active);
  const activeInvoices = (kind: 'sale' | 'purchase') =>
    doc.invoices.filter((invoice) => invoice.kind === kind && invoice.status === 'active');
  const sales = activeInvoices('sale');
  const purchases = activeInvoices('purchase');
  const pendingCheques = (kind: ChequeKind) =>
    sum(doc.cheques.filter((c) => c.kind === kind && c.status === 'pending').map((c) => c.amount));
  return {
    name: 'خلاصه',
    // Counts share the money style of the column; the three texts stay text.
    columns: [text('عنوان', 34), { header: 'مقدار', width: 24, format: 'money' }],
    rows: [
      ['نام فروشگاه', context.tarvoName],
      ['تاریخ خروجی', dateTime(context.now)],
      ['واحد پول', context.currencyLabel],
      ['موجودی همه حسابها', sum(doc.accounts.filter((a) => a.active).map((a) => a.balance))],
      ['طلب از طرفحسابها', sum(activeParties.map((p) => Math.max(0, p.balance)))],
      ['بدهی به طرفحسابها', sum(activeParties.map((p) => Math.max(0, -p.balance)))],
      [
        'ارزش موجودی کالا (به قیمت خرید)',
        sum(doc.products.filter((p) => p.active && p.trackStock).map((p) => stockValue(p.stock, p.buyPrice))),
      ],
      ['تعداد فاکتورهای فروش (معتبر)', sales.length],
      ['جمع فروش', sum(sales.map((i) => i.totalAmount))],
      ['تعداد فاکتورهای خرید (معتبر)', purchases.length],
      ['جمع خرید', sum(purchases.map((i) => i.totalAmount))],
      ['چکهای دریافتی در جریان', pendingCheques('received')],
      ['چکهای پرداختی در جریان', pendingCheques('issued')],
      ['هزینههای پرداختنشده', sum(doc.money.filter((m) => !m.paid).map((m) => m.amount))],
    ],
  };
}

/** The sheets in their order: summary, invoices, lines, money, cheques, parties, products, accounts, stock. */
export function exportSheets(doc: ExportDocument, context: ExportContext): Sheet[] {
  const money = (title: string): Column => ({ header: `${title} (${context.currencyLabel})`, width: 17, format: 'money' });

  const invoices: Sheet = {
    name: 'فاکتورها',
    columns: [
      text('نوع', 12),
      number('شماره', 8),
      text('تاریخ', 17),
      text('طرفحساب', 24),
      money('جمع اقلام'),
      money('تخفیف'),
      money('مبلغ نهایی'),
      money('پرداخت همان روز'),
      money('نسیه'),
      text('وضعیت', 9),
      text('تاریخ ابطال', 17),
      text('توضیحات', 30),
    ],
    rows: doc.invoices.map((i) => [
      invoiceKindLabels[i.kind],
      i.number,
      dateTime(i.at),
      i.party ?? (i.kind === 'sale' ? 'مشتری گذری' : ''),
      i.itemsAmount,
      i.discountAmount,
      i.totalAmount,
      i.paidAmount,
      i.status === 'active' ? i.totalAmount - i.paidAmount : 0,
      invoiceStatusLabels[i.status],
      dateTime(i.cancelledAt),
      i.note,
    ]),
  };

  const invoiceLines: Sheet = {
    name: 'اقلام فاکتورها',
    columns: [
      text('نوع فاکتور', 12),
      number('شماره فاکتور', 10),
      text('تاریخ', 17),
      text('طرفحساب', 22),
      textCode('کد کالا', 10),
      text('شرح', 30),
      number('مقدار', 9),
      text('واحد', 8),
      money('قیمت واحد'),
      money('مبلغ'),
      money('قیمت تمامشده واحد'),
      text('وضعیت فاکتور', 10),
    ],
    rows: doc.invoiceLines.map((x) => [
      invoiceKindLabels[x.kind],
      x.number,
      dateTime(x.at),
      x.party ?? '',
      x.code,
      x.title,
      quantity(x.quantity),
      x.unit,
      x.unitPrice,
      x.totalAmount,
      x.unitCost,
      invoiceStatusLabels[x.status],
    ]),
  };

  const moneyRows: Sheet = {
    name: 'دخل و خرج',
    columns: [
      text('تاریخ', 17),
      text('نوع', 9),
      text('جهت', 8),
      money('مبلغ'),
      text('پرداختشده', 10),
      text('شرح', 28),
      text('دسته', 16),
      text('حساب', 14),
      text('به حساب', 14),
      text('طرفحساب', 22),
      text('فاکتور', 16),
      textCode('چک', 12),
      text('توضیحات', 26),
    ],
    rows: doc.money.map((t) => [
      dateTime(t.at),
      transactionKindLabels[t.kind],
      moneyDirections[t.kind],
      t.amount,
      t.paid ? 'بله' : 'خیر (یادآوری)',
      t.title,
      t.category ?? '',
      t.account ?? '',
      t.toAccount ?? '',
      t.party ?? '',
      t.invoiceKind !== null && t.invoiceNumber !== null ? `${invoiceKindLabels[t.invoiceKind]} ${t.invoiceNumber}` : '',
      t.chequeNumber ?? '',
      t.note,
    ]),
  };

  const cheques: Sheet = {
    name: 'چکها',
    columns: [
      text('نوع', 9),
      textCode('شماره', 12),
      text('بانک', 12),
      text('طرفحساب', 22),
      text('دسته (بدون طرفحساب)', 18),
      money('مبلغ'),
      text('سررسید', 11),
      text('وضعیت', 10),
      text('تاریخ وصول یا برگشت', 17),
      text('حساب', 14),
      text('توضیحات', 26),
    ],
    rows: doc.cheques.map((q) => [
      chequeKindLabels[q.kind],
      q.number,
      q.bank,
      q.party ?? '',
      q.category ?? '',
      q.amount,
      dateOnly(q.dueAt),
      chequeStatusLabels[q.status],
      q.status === 'pending' ? '' : dateTime(q.settledAt),
      q.account ?? '',
      q.note,
    ]),
  };

  const parties: Sheet = {
    name: 'طرفحسابها',
    columns: [
      text('نام', 24),
      text('نوع', 12),
      textCode('تلفن', 14),
      text('نشانی', 30),
      money('مانده اولیه'),
      money('مانده'),
      text('وضعیت حساب', 11),
      text('توضیحات', 24),
      text('حذف شده', 9),
    ],
    rows: doc.parties.map((p) => [
      p.name,
      partyKindLabels[p.kind],
      p.phone,
      p.address,
      p.openingBalance,
      p.balance,
      balanceDirectionLabel(p.balance),
      p.note,
      deletedMark(p.active),
    ]),
  };

  const products: Sheet = {
    name: 'کالاها',
    columns: [
      textCode('کد', 10),
      text('نام', 30),
      text('واحد', 8),
      money('قیمت فروش'),
      money('قیمت خرید'),
      text('شمارش موجودی', 12),
      number('موجودی', 10),
      number('حد هشدار', 10),
      money('ارزش موجودی'),
      text('حذف شده', 9),
    ],
    rows: doc.products.map((p) => [
      p.code,
      p.name,
      p.unit,
      p.salePrice,
      p.buyPrice,
      yesNo(p.trackStock),
      p.trackStock ? quantity(p.stock) : '',
      p.trackStock ? quantity(p.lowStock) : '',
      p.trackStock ? stockValue(p.stock, p.buyPrice) : '',
      deletedMark(p.active),
    ]),
  };

  const accounts: Sheet = {
    name: 'حسابها',
    columns: [
      text('نام', 20),
      text('نوع', 9),
      money('موجودی اولیه'),
      money('موجودی'),
      text('توضیحات', 26),
      text('حذف شده', 9),
    ],
    rows: doc.accounts.map((a) => [
      a.name,
      accountKindLabels[a.kind],
      a.openingBalance,
      a.balance,
      a.note,
      deletedMark(a.active),
    ]),
  };

  const stock: Sheet = {
    name: 'گردش کالا',
    columns: [
      text('تاریخ', 17),
      textCode('کد کالا', 10),
      text('کالا', 30),
      text('نوع', 8),
      number('مقدار (+ ورود، − خروج)', 18),
      text('واحد', 8),
      number('شماره فاکتور', 11),
      text('توضیحات', 24),
    ],
    rows: doc.stock.map((m) => [
      dateTime(m.at),
      m.code,
      m.product,
      Object.hasOwn(stockKindLabels, m.kind) ? stockKindLabels[m.kind] : '',
      quantity(m.quantity),
      m.unit,
      m.invoiceNumber,
      m.note,
    ]),
  };

  return [
    summarySheet(doc, context),
    invoices,
    invoiceLines,
    moneyRows,
    cheques,
    parties,
    products,
    accounts,
    stock,
  ];
}
