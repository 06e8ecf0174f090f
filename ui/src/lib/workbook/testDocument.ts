// A small shop's export for the workbook tests: no cheques, one cancelled sale, a walk-in sale,
// a product code with leading zeros and an inactive party.
import type { ExportDocument } from '$lib/api/types';

// 2024-03-28 12:00 UTC: 1403/01/09 in every time zone from UTC-8 to UTC+11.
export const NOON = 1_711_627_200;

export const testDocument: ExportDocument = {
  accounts: [
    { name: 'صندوق', kind: 'cash', openingBalance: 100_000, balance: 1_250_000, note: '', active: true },
    { name: 'بانک ملت', kind: 'bank', openingBalance: 0, balance: 2_000_000, note: 'حساب جاری', active: true },
    { name: 'صندوق قدیمی', kind: 'cash', openingBalance: 0, balance: 5_000, note: '', active: false },
  ],
  parties: [
    { name: 'آقای رضایی', kind: 'customer', phone: '09120000000', address: 'تهران', openingBalance: 0, balance: 300_000, note: '', active: true },
    { name: 'پخش قطعات', kind: 'supplier', phone: '', address: '', openingBalance: -50_000, balance: -450_000, note: '', active: true },
    { name: 'مشتری قدیمی', kind: 'customer', phone: '', address: '', openingBalance: 0, balance: 70_000, note: '', active: false },
  ],
  products: [
    { code: '0012', name: 'فیلتر روغن', unit: 'عدد', salePrice: 250_000, buyPrice: 180_000, trackStock: true, stock: 1500, lowStock: 2000, active: true },
    { code: '77', name: 'روغن موتور', unit: 'لیتر', salePrice: 400_000, buyPrice: 300_001, trackStock: true, stock: -250, lowStock: 0, active: true },
    { code: '', name: 'تعویض روغن', unit: 'خدمت', salePrice: 150_000, buyPrice: 0, trackStock: false, stock: 0, lowStock: 0, active: true },
  ],
  invoices: [
    { kind: 'sale', number: 12, at: NOON, party: 'آقای رضایی', itemsAmount: 700_000, discountAmount: 25_000, totalAmount: 675_000, paidAmount: 375_000, status: 'active', cancelledAt: null, note: ' a<b & c ' },
    { kind: 'sale', number: 13, at: NOON + 60, party: null, itemsAmount: 250_000, discountAmount: 0, totalAmount: 250_000, paidAmount: 250_000, status: 'active', cancelledAt: null, note: '' },
    { kind: 'sale', number: 14, at: NOON + 120, party: null, itemsAmount: 90_000, discountAmount: 0, totalAmount: 90_000, paidAmount: 0, status: 'cancelled', cancelledAt: NOON + 3600, note: '' },
    { kind: 'purchase', number: 3, at: NOON + 180, party: 'پخش قطعات', itemsAmount: 900_000, discountAmount: 0, totalAmount: 900_000, paidAmount: 500_000, status: 'active', cancelledAt: null, note: '' },
  ],
  invoiceLines: [
    { kind: 'sale', number: 12, at: NOON, status: 'active', party: 'آقای رضایی', code: '0012', title: 'فیلتر روغن', quantity: 1500, unit: 'عدد', unitPrice: 250_000, totalAmount: 375_000, unitCost: 180_000 },
    { kind: 'sale', number: 12, at: NOON, status: 'active', party: 'آقای رضایی', code: '', title: 'دستمزد\u0001\tتعمیر\nموتور', quantity: 1000, unit: 'خدمت', unitPrice: 325_000, totalAmount: 325_000, unitCost: 0 },
    { kind: 'sale', number: 13, at: NOON + 60, status: 'active', party: null, code: '0012', title: 'فیلتر روغن', quantity: 1000, unit: 'عدد', unitPrice: 250_000, totalAmount: 250_000, unitCost: 180_000 },
    { kind: 'sale', number: 14, at: NOON + 120, status: 'cancelled', party: null, code: '', title: 'شستشو', quantity: 1000, unit: 'خدمت', unitPrice: 90_000, totalAmount: 90_000, unitCost: 0 },
    { kind: 'purchase', number: 3, at: NOON + 180, status: 'active', party: 'پخش قطعات', code: '77', title: 'روغن موتور', quantity: 3000, unit: 'لیتر', unitPrice: 300_000, totalAmount: 900_000, unitCost: 300_000 },
  ],
  money: [
    { kind: 'receipt', at: NOON, amount: 375_000, paid: true, title: '', category: null, account: 'صندوق', toAccount: null, party: 'آقای رضایی', invoiceKind: 'sale', invoiceNumber: 12, chequeNumber: null, note: '' },
    { kind: 'receipt', at: NOON + 60, amount: 250_000, paid: true, title: '', category: null, account: 'صندوق', toAccount: null, party: null, invoiceKind: 'sale', invoiceNumber: 13, chequeNumber: null, note: '' },
    { kind: 'payment', at: NOON + 180, amount: 500_000, paid: true, title: '', category: null, account: 'بانک ملت', toAccount: null, party: 'پخش قطعات', invoiceKind: 'purchase', invoiceNumber: 3, chequeNumber: null, note: '' },
    { kind: 'transfer', at: NOON + 240, amount: 100_000, paid: true, title: 'واریز', category: null, account: 'صندوق', toAccount: 'بانک ملت', party: null, invoiceKind: null, invoiceNumber: null, chequeNumber: null, note: '' },
    { kind: 'expense', at: NOON + 86_400 * 5, amount: 1_200_000, paid: false, title: 'اجاره', category: 'اجاره', account: null, toAccount: null, party: null, invoiceKind: null, invoiceNumber: null, chequeNumber: null, note: 'ماه بعد' },
  ],
  cheques: [],
  stock: [
    { at: NOON, code: '0012', product: 'فیلتر روغن', unit: 'عدد', kind: 'sale', quantity: -1500, invoiceNumber: 12, note: '' },
    { at: NOON + 60, code: '0012', product: 'فیلتر روغن', unit: 'عدد', kind: 'sale', quantity: -1000, invoiceNumber: 13, note: '' },
    { at: NOON + 180, code: '77', product: 'روغن موتور', unit: 'لیتر', kind: 'purchase', quantity: 3000, invoiceNumber: 3, note: '' },
    { at: NOON + 300, code: '77', product: 'روغن موتور', unit: 'لیتر', kind: 'leftover', quantity: -3250, invoiceNumber: null, note: 'شمارش انبار' },
  ],
};

export const testContext = { tarvoName: 'اتوسرویس نمونه', currencyLabel: 'تومان', now: NOON };
