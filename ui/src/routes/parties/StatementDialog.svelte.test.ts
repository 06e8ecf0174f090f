// The statement dialog mounted in a DOM with the core's answers stubbed: the rows of the reply taken at
// the click, a reload when the party's balance in the shared list changes, the row texts and signs,
// the invoice rows that open the viewer, and a refused load.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Party, StatementRow } from '$lib/api/types/parties';
import { bodyText as text, mountInBody, settle, unmountAll } from '../../test/mounted';

const core = { getPartyStatement: vi.fn<(partyId: number) => Promise<StatementRow[]>>() };
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({ getPartyStatement: (id: number) => core.getPartyStatement(id) }));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: StatementDialog } = await import('./StatementDialog.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const reza = (balance: number): Party => ({
  id: 3, name: 'رضا محمدی', phone: '', address: '', note: '', kind: 'customer', openingBalance: 0, balance,
});
const at = new Date(2024, 2, 20, 10, 0, 0).getTime() / 1000;
const row = (over: Partial<StatementRow>): StatementRow => ({
  at, kind: 'sale', refId: null, number: '', title: '', amount: 0, balance: 0, ...over,
});

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  lookupCache.parties.set([reza(750000)]);
});
afterEach(unmountAll);

async function openStatement(first: Promise<StatementRow[]>, party: Party = reza(750000)) {
  const handlers = { onmoney: vi.fn(), oninvoice: vi.fn(), onclose: vi.fn() };
  mountInBody(StatementDialog as never, { party, first, ...handlers });
  await settle();
  return handlers;
}

const rows = () => [...document.querySelectorAll('tr[data-kind]')] as HTMLElement[];
const cells = (tr: Element) => [...tr.querySelectorAll('td')].map((td) => td.textContent!.replace(/\s+/g, ' ').trim());

describe('StatementDialog', () => {
  it('shows the rows asked for at the click, with their texts and signs', async () => {
    const handlers = await openStatement(
      Promise.resolve([
        row({ kind: 'opening', amount: 300000, balance: 300000 }),
        row({ kind: 'sale', refId: 41, number: '1024', title: 'تعویض روغن', amount: 450000, balance: 750000 }),
        row({ kind: 'receipt', refId: 8, title: 'کارتخوان', amount: -750000, balance: 0 }),
      ]),
    );
    expect(core.getPartyStatement).not.toHaveBeenCalled();
    expect(text()).toContain('صورتحساب رضا محمدی');
    expect(text()).toContain('750,000');
    const [opening, sale, receipt] = rows().map(cells);
    expect(opening.slice(1)).toEqual(['مانده اولیه', '300,000', '', '300,000 بدهکار']);
    expect(sale.slice(1)).toEqual(['فاکتور فروش 1024 — تعویض روغن', '450,000', '', '750,000 بدهکار']);
    expect(receipt.slice(1)).toEqual(['دریافت — کارتخوان', '', '750,000', '0']);

    rows()[1].click();
    rows()[2].click();
    expect(handlers.oninvoice.mock.calls).toEqual([[41]]);
  });

  it('asks again when the party balance in the shared list changes', async () => {
    await openStatement(Promise.resolve([]));
    expect(text()).toContain('هنوز چیزی در این حساب ثبت نشده است.');
    core.getPartyStatement.mockResolvedValue([row({ kind: 'receipt', amount: -750000, balance: 0 })]);
    lookupCache.parties.set([reza(0)]);
    await settle();
    expect(core.getPartyStatement).toHaveBeenCalledWith(3);
    expect(rows()).toHaveLength(1);
    expect(text()).toContain('مانده: تسویه');
  });

  it('shows a refused load as an error and keeps the dialog', async () => {
    const handlers = await openStatement(Promise.reject('خواندن صورتحساب ناموفق بود'));
    expect(toasts.error).toHaveBeenCalledWith('خواندن صورتحساب ناموفق بود');
    expect(handlers.onclose).not.toHaveBeenCalled();
    expect(text()).not.toContain('هنوز چیزی در این حساب ثبت نشده است.');
  });
});
