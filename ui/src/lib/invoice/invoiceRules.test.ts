import { describe, expect, it } from 'vitest';
import { invoiceProblem, type CheckedInvoice } from './invoiceChecks';
import { draftInput, readDraft, saveInput } from './invoiceInput';
import {
  handLine,
  invoiceTotal,
  nextKilometre,
  overStockProducts,
  productForEnter,
  productLine,
  toggleProduct,
  type FormLine,
  type PickableProduct,
} from './invoiceLines';
import { followTotal, paidAmount, paymentInputs, typedAmount } from './payments';
import { planClose, staleAfterSale } from './openInvoice';
import { formatAmount } from '$lib/format/amount';

const product = (id: number, over: Partial<PickableProduct> = {}): PickableProduct => ({
  id,
  code: String(1000 + id),
  name: `کالا ${id}`,
  unit: 'عدد',
  salePrice: 100000,
  buyPrice: 70000,
  serviceIntervalKm: 0,
  trackStock: false,
  stock: 0,
  ...over,
});
const hand = (over: Partial<FormLine> = {}): FormLine => ({ ...handLine(1, 'اجرت'), unitPrice: 50000, ...over });
const base = (over: Partial<CheckedInvoice> = {}): CheckedInvoice => ({
  kind: 'sale',
  lines: [hand()],
  overStock: new Set(),
  remaining: 0,
  partyId: null,
  vehicleChosen: true,
  odometer: 0,
  ...over,
});

describe('invoice checks in their order', () => {
  it.each([
    ['no lines', base({ lines: [] }), 'دستکم یک قلم اضافه کنید'],
    ['an odometer past the largest reading, named with its limit', base({ odometer: 10_000_000, remaining: 1 }), 'کیلومتر فعلی بیشتر از 9,999,999 پذیرفته نیست'],
    ['a typed next kilometre past its limit, named with its line', base({ lines: [hand({ nextTyped: 20_000_000 })], odometer: 5 }), 'کیلومتر بعدی «اجرت» بیشتر از 19,999,998 پذیرفته نیست'],
    ['the largest interval on the largest reading is within the limit', base({ lines: [productLine(1, product(2, { serviceIntervalKm: 9_999_999 }), 'sale', 1000)], odometer: 9_999_999 }), null],
    ['a unit price past the largest amount', base({ lines: [hand({ unitPrice: 10 ** 15 + 1 })], remaining: -1 }), 'قیمت واحد «اجرت» بیشتر از 1,000,000,000,000,000 پذیرفته نیست'],
    ['a deduction past the largest amount', base({ lines: [hand({ deduction: 10 ** 15 + 1 })] }), 'کسر «اجرت» بیشتر از 1,000,000,000,000,000 پذیرفته نیست'],
    ['a total past the largest amount, each line within it', base({ lines: [hand({ quantity: 1000, unitPrice: 10 ** 15 }), hand({ key: 2, quantity: 1000, unitPrice: 1 })], remaining: -1 }), 'جمع فاکتور بیش از اندازه بزرگ است'],
    ['a total of exactly the largest amount', base({ lines: [hand({ quantity: 1000, unitPrice: 10 ** 15 })] }), null],
    ['zero quantity before an empty title', base({ lines: [hand({ quantity: 0, title: ' ' })] }), 'تعداد یک قلم خالی است'],
    ['empty title before the credit check', base({ lines: [hand({ title: '  ' })], remaining: 500 }), 'شرح یک قلم خالی است'],
    ['over stock before a deduction', base({ lines: [{ ...productLine(1, product(7), 'sale', 1000), deduction: 10 ** 9 }], overStock: new Set([7]) }), 'موجودی یک کالا کافی نیست'],
    ['over stock is no matter on a purchase', base({ kind: 'purchase', lines: [productLine(1, product(7), 'purchase', 1000)], overStock: new Set([7]) }), null],
    ['deduction above the gross', base({ lines: [hand({ deduction: 50001 })], remaining: -1 }), 'کسر یک قلم بیشتر از مبلغ همان قلم است'],
    ['deduction equal to the gross is allowed', base({ lines: [hand({ deduction: 50000 })] }), null],
    ['paid above the total', base({ remaining: -1, lines: [hand({ nextTyped: 100 })] }), 'مبلغ پرداختی بیشتر از مبلغ فاکتور است'],
    ['credit sale without a customer', base({ remaining: 1, lines: [hand({ nextTyped: 100 })] }), 'برای فروش نسیه، مشتری را انتخاب کنید'],
    ['credit purchase without a supplier', base({ kind: 'purchase', remaining: 1 }), 'برای خرید نسیه، تأمینکننده را انتخاب کنید'],
    ['credit with a party', base({ remaining: 1, partyId: 3 }), null],
    ['typed next 100 with odometer 0', base({ lines: [hand({ nextTyped: 100 })] }), 'کیلومتر فعلی خودرو را وارد کنید'],
    ['typed next 100 with odometer 150', base({ lines: [hand({ nextTyped: 100 })], odometer: 150 }), 'کیلومتر بعدی باید بیشتر از کیلومتر فعلی باشد'],
    ['typed next equal to the odometer', base({ lines: [hand({ nextTyped: 150 })], odometer: 150 }), 'کیلومتر بعدی باید بیشتر از کیلومتر فعلی باشد'],
    ['typed next ignored without a vehicle', base({ lines: [hand({ nextTyped: 100 })], vehicleChosen: false }), null],
    ['a product interval without odometer sets nothing', base({ lines: [productLine(1, product(2, { serviceIntervalKm: 5000 }), 'sale', 1000)] }), null],
  ])('%s', (_name, form, message) => expect(invoiceProblem(form)).toBe(message));
});

describe('next kilometre', () => {
  const oil = productLine(1, product(2, { serviceIntervalKm: 5000 }), 'sale', 1000);
  it.each([
    ['odometer plus the interval', oil, true, 120000, 125000],
    ['no odometer', oil, true, 0, 0],
    ['no vehicle', oil, false, 120000, 0],
    ['typed wins', hand({ nextTyped: 130000 }), true, 120000, 130000],
    ['no interval', hand(), true, 120000, 0],
  ])('%s', (_name, line, vehicle, odometer, want) => expect(nextKilometre(line, vehicle, odometer)).toBe(want));
});

describe('payments', () => {
  const accounts = [{ id: 1 }, { id: 2 }];
  it('the default account takes the whole total and follows it', () => {
    expect(followTotal({}, 'unset', accounts, 2500000)).toEqual({ 1: 2500000 });
    expect(followTotal({ 1: 5 }, 2, accounts, 900)).toEqual({ 2: 900 });
    expect(followTotal({}, 'unset', [], 900)).toEqual({});
  });
  it('typing into another account keeps the first and ends following', () => {
    const typed = typedAmount({ 1: 2500000 }, 2, 1000000);
    expect(typed.choice).toBeNull();
    expect(typed.map).toEqual({ 1: 2500000, 2: 1000000 });
    expect(followTotal(typed.map, typed.choice, accounts, 3000000)).toEqual(typed.map);
    expect(2500000 - paidAmount(typed.map, accounts)).toBe(-1000000);
  });
  it('sends the amounts above 0 in the account list order', () => {
    expect(paymentInputs({ 2: 700, 1: 300, 9: 50 }, [{ id: 2 }, { id: 1 }, { id: 3 }])).toEqual([
      { accountId: 2, amount: 700 },
      { accountId: 1, amount: 300 },
    ]);
    expect(paymentInputs({ 1: 0 }, accounts)).toEqual([]);
    expect(paidAmount({ 1: 10, 9: 99 }, accounts)).toBe(10);
  });
});

describe('picking products', () => {
  it('a sale adds at most the stock left; a finished product adds nothing', () => {
    const some = product(3, { trackStock: true, stock: 400 });
    expect(toggleProduct([], some, 'sale', 5)[0].quantity).toBe(400);
    expect(toggleProduct([], product(3, { trackStock: true, stock: 0 }), 'sale', 5)).toEqual([]);
    expect(toggleProduct([], product(3, { trackStock: true, stock: 0 }), 'purchase', 5)[0]).toMatchObject({ quantity: 1000, unitPrice: 70000 });
  });
  it('picking a picked product removes all its lines', () => {
    const lines = [productLine(1, product(3), 'sale', 1000), hand({ key: 2 }), productLine(3, product(3), 'sale', 2000)];
    expect(toggleProduct(lines, product(3), 'sale', 4).map((line) => line.key)).toEqual([2]);
  });
  it('over stock counts every line of the product', () => {
    const p = product(3, { trackStock: true, stock: 1500 });
    const lines = [productLine(1, p, 'sale', 1000), productLine(2, p, 'sale', 1000)];
    expect([...overStockProducts('sale', lines, [p])]).toEqual([3]);
    expect([...overStockProducts('purchase', lines, [p])]).toEqual([]);
  });
  it('Enter takes the exact code, else the only match', () => {
    const all = [product(1, { code: 'OIL-5' }), product(2, { code: 'F1' })];
    expect(productForEnter(' oil-5 ', all, [])?.id).toBe(1);
    expect(productForEnter('x', all, [all[1]])?.id).toBe(2);
    expect(productForEnter('x', all, all)).toBeNull();
    expect(productForEnter('  ', all, all)).toBeNull();
    expect(productForEnter('', [all[0]], [all[0]])?.id).toBe(1);
  });
});

describe('the stored invoice', () => {
  const oil = productLine(1, product(2, { serviceIntervalKm: 5000, salePrice: 1200000 }), 'sale', 1000);
  it('sends next kilometres, the odometer and the payments', () => {
    const input = saveInput(
      { kind: 'sale', partyId: null, vehicleId: 9, odometer: 120000, note: ' n ', lines: [oil, hand({ key: 2, title: ' اجرت ' })] },
      1700000000,
      { 1: 1250000 },
      [{ id: 1 }],
    );
    expect(input.items.map((item) => item.nextOdometer)).toEqual([125000, null]);
    expect(input.items[1].title).toBe('اجرت');
    expect(input.odometer).toBe(120000);
    expect(input.payments).toEqual([{ accountId: 1, amount: 1250000 }]);
    expect(Object.keys(input)).toEqual(['kind', 'partyId', 'at', 'items', 'discountAmount', 'payments', 'note', 'vehicleId', 'odometer']);
  });
  it('odometer 0 or no vehicle sends null', () => {
    const form = { kind: 'sale' as const, partyId: null, note: '', lines: [oil] };
    expect(saveInput({ ...form, vehicleId: 9, odometer: 0 }, 1, {}, []).odometer).toBeNull();
    const noVehicle = saveInput({ ...form, vehicleId: null, odometer: 5000 }, 1, {}, []);
    expect([noVehicle.odometer, noVehicle.items[0].nextOdometer]).toEqual([null, null]);
  });
});

describe('line amounts and the total, exactly as the core works them out', () => {
  const line = (quantity: number, unitPrice: number, deduction = 0) => hand({ quantity, unitPrice, deduction });
  it.each([
    ['one and a half units', [line(1500, 1000)], 1500n],
    ['a half rounds up', [line(1, 500)], 1n],
    ['below a half rounds down', [line(1, 499)], 0n],
    ['8332.5 rounds up', [line(2500, 3333)], 8333n],
    ['a deduction comes off its line', [line(2000, 45000, 1000)], 89000n],
    ['a negative quantity counts as none', [line(-5000, 1000)], 0n],
    // 99,999,999,999 units at 999,999,999,999,999: the product is past a double's exact digits and past 64 bits.
    ['a line past 64 bits is held at the largest figure', [line(99_999_999_999_000, 999_999_999_999_999)], 2n ** 63n - 1n],
    ['a product past a double, within 64 bits, to the unit', [line(99_999_999_999_000, 90_073)], 9_007_299_999_909_927n],
    ['a sum past 64 bits is held at the largest figure', [line(99_999_999_999_000, 999_999_999_999_999), line(1000, 5)], 2n ** 63n - 1n],
    ['a total just past the limit, to the unit', [line(1000, 10 ** 15), line(1000, 1)], 1_000_000_000_000_001n],
  ])('%s', (_name, lines, want) => {
    expect(invoiceTotal(lines)).toBe(want);
  });

  it('writes a total past a double digit for digit', () => {
    expect(formatAmount(invoiceTotal([line(1000, 10 ** 15), line(1000, 1)]))).toBe('1,000,000,000,000,001');
    expect(formatAmount(2n ** 63n - 1n)).toBe('9,223,372,036,854,775,807');
  });
});

describe('open invoices', () => {
  it('round-trips lines, taking the current product data and the stored quantity', () => {
    const p = product(2, { serviceIntervalKm: 5000 });
    const lines = [{ ...productLine(1, p, 'sale', 2500), deduction: 100, deducting: true }, hand({ key: 2, nextTyped: 130000 })];
    const draft = draftInput({ kind: 'sale', partyId: 4, vehicleId: 9, odometer: 120000, note: 'x', lines });
    expect(draft).toMatchObject({ vehicleId: 9, partyId: 4, itemCount: 2, totalAmount: Number(invoiceTotal(lines)), summary: 'کالا 2، اجرت' });
    expect(Object.keys(JSON.parse(draft.data))).toEqual(['odometer', 'note', 'lines']);
    let key = 10;
    const repriced = { ...p, salePrice: 150000, name: 'نام تازه' };
    const back = readDraft(draft.data, [repriced], () => key++)!;
    expect(back.odometer).toBe(120000);
    expect(back.lines[0]).toMatchObject({ key: 10, quantity: 2500, unitPrice: 150000, title: 'نام تازه', deduction: 100, deducting: true });
    expect(back.lines[1]).toMatchObject({ key: 11, productId: null, title: 'اجرت', unitPrice: 50000, nextTyped: 130000, deducting: false });
  });
  it('drops lines of products that are gone; unparsable text is none', () => {
    const data = JSON.stringify({ lines: [{ productId: 99, quantity: 1000 }, { productId: null, title: 'a', quantity: 1000, unitPrice: 5 }] });
    expect(readDraft(data, [], () => 1)!.lines).toHaveLength(1);
    expect(readDraft('{bad', [], () => 1)).toBeNull();
  });
});

describe('closing the form', () => {
  it.each([
    ['new lines for a vehicle: ask first if it has one', { vehicleId: 5, lineCount: 2, loadedFrom: null }, { save: true, askBeforeReplacing: true, remove: null }],
    ['its own open invoice is replaced without asking', { vehicleId: 5, lineCount: 2, loadedFrom: 5 }, { save: true, askBeforeReplacing: false, remove: null }],
    ['moved to another vehicle: the old one goes after the save', { vehicleId: 6, lineCount: 2, loadedFrom: 5 }, { save: true, askBeforeReplacing: true, remove: 5 }],
    ['emptied: the read one is deleted', { vehicleId: 5, lineCount: 0, loadedFrom: 5 }, { save: false, askBeforeReplacing: false, remove: 5 }],
    ['lines left without a vehicle keep the read one', { vehicleId: null, lineCount: 2, loadedFrom: 5 }, { save: false, askBeforeReplacing: false, remove: null }],
    ['nothing read, nothing to keep', { vehicleId: null, lineCount: 0, loadedFrom: null }, { save: false, askBeforeReplacing: false, remove: null }],
  ])('%s', (_name, state, plan) => expect(planClose({ kind: 'sale', ...state })).toEqual(plan));

  it('a purchase keeps no open invoice', () => {
    expect(planClose({ kind: 'purchase', vehicleId: null, lineCount: 2, loadedFrom: null })).toEqual({ save: false, askBeforeReplacing: false, remove: null });
  });

  it('after a sale, an open invoice read from another vehicle is billed and goes', () => {
    expect(staleAfterSale(6, 5)).toBe(5);
    expect(staleAfterSale(null, 5)).toBe(5);
    expect(staleAfterSale(5, 5)).toBeNull();
    expect(staleAfterSale(5, null)).toBeNull();
  });
});
