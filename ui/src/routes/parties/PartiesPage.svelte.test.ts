// The parties page over a stand-in lookup cache: the empty text waits for the list, and each row's
// balance reads as an amount with its direction (or settled) beside the right quick button.
import { flushSync, tick } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import type { Party } from '$lib/api/types/parties';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import PartiesPage from './PartiesPage.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  lookupCache.parties.set([]);
  lookupCache.loadedLists.set([]);
});

function mountPage() {
  const { target } = mountInBody(PartiesPage);
  return target;
}

const party = (id: number, name: string, kind: Party['kind'], balance: number): Party => ({
  id, name, phone: '', address: '', note: '', kind, openingBalance: 0, balance,
});
const text = (element: Element | null) => element?.textContent?.replace(/\s+/g, ' ').trim();
const NONE_YET = 'هنوز طرفحسابی ثبت نشده است. مشتریهای نسیه و تأمینکنندهها را اینجا وارد کنید.';

describe('PartiesPage', () => {
  it('says the shop has no party only once the party list has arrived', () => {
    const page = mountPage();
    expect(text(page)).not.toContain(NONE_YET);
    expect(page.querySelector('[data-page="parties"]')!.getAttribute('data-ready')).toBe('false');
    lookupCache.loadedLists.set(['parties']);
    flushSync();
    expect(text(page)).toContain(NONE_YET);
    expect(page.querySelector('[data-page="parties"]')!.getAttribute('data-ready')).toBe('true');
  });

  it('says nobody matches when parties exist but the search finds none', async () => {
    lookupCache.loadedLists.set(['parties']);
    lookupCache.parties.set([party(1, 'رضا', 'customer', 0)]);
    const page = mountPage();
    const search = page.querySelector('input[aria-label="جستجوی طرفحساب"]') as HTMLInputElement;
    search.value = 'کاوه';
    search.dispatchEvent(new Event('input', { bubbles: true }));
    await tick();
    flushSync();
    expect(text(page)).toContain('کسی با این مشخصات پیدا نشد.');
    expect(text(page)).not.toContain(NONE_YET);
  });

  it.each([
    { name: 'a customer who owes', row: party(1, 'رضا', 'customer', 500), balance: '500 بدهکار', button: 'دریافت' },
    { name: 'a supplier the shop owes', row: party(2, 'پخش', 'supplier', -300), balance: '300 بستانکار', button: 'پرداخت' },
    { name: 'a settled customer', row: party(3, 'کاوه', 'customer', 0), balance: 'تسویه', button: 'دریافت' },
  ])('$name reads "$balance" with the button $button', ({ row, balance, button }) => {
    lookupCache.loadedLists.set(['parties']);
    lookupCache.parties.set([row]);
    const page = mountPage();
    const tr = page.querySelector(`tr[data-party-id="${row.id}"]`)!;
    expect(text(tr.querySelector('[data-balance]'))).toBe(balance);
    expect(text(tr.querySelector('button'))).toBe(button);
  });
});
