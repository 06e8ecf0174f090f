// The cheques page over a stand-in shell: each row's due text and colour, its number and bank, its
// status lines and buttons, the totals whatever the filters, and a refused load kept as an error.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { Cheque } from '$lib/api/types/books';
import { toast } from '$lib/components/toast';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import ChequesPage from './ChequesPage.svelte';
import { mountInBody, settleAfterFrame as settle, unmountAll } from '../../test/mounted';

afterEach(() => {
  unmountAll();
  uninstallShell();
  vi.restoreAllMocks();
});

async function mountPage() {
  const { target } = mountInBody(ChequesPage);
  await settle();
  return target;
}

/** Noon of the day `days` from today, in Unix seconds, as the form saves due dates. */
const dueIn = (days: number) => {
  const day = new Date();
  day.setHours(12, 0, 0, 0);
  day.setDate(day.getDate() + days);
  return day.getTime() / 1000;
};

const cheque = (id: number, over: Partial<Cheque>): Cheque => ({
  id, kind: 'received', partyId: null, categoryId: null, amount: 1000, dueAt: dueIn(10), number: '', bank: '', note: '',
  status: 'pending', settledAt: null, partyName: null, categoryName: null, accountName: null, ...over,
});

const text = (element: Element | null | undefined) => element?.textContent?.replace(/\s+/g, ' ').trim();
const rowOf = (page: HTMLElement, id: number) => page.querySelector(`tr[data-cheque-id="${id}"]`);
const labels = (row: Element) =>
  [...row.querySelectorAll('td:last-child button')].map((b) => b.getAttribute('aria-label') ?? text(b));

describe('ChequesPage', () => {
  it.each([
    { name: 'due today', days: 0, label: 'امروز', tone: 'text-warn' },
    { name: 'due yesterday', days: -1, label: 'دیروز', tone: 'text-down' },
    { name: 'due in 3 days', days: 3, label: '3 روز دیگر', tone: 'text-warn' },
    { name: 'due in 4 days', days: 4, label: '4 روز دیگر', tone: 'text-mute' },
  ])('a pending cheque $name reads "$label" in $tone', async ({ days, label, tone }) => {
    installFakeShell({ list_cheques: () => [cheque(1, { dueAt: dueIn(days) })] });
    const page = await mountPage();
    const due = rowOf(page, 1)!.querySelector('td')!.children[1] as HTMLElement;
    expect(text(due)).toBe(label);
    expect(due.classList.contains(tone)).toBe(true);
    expect(due.classList.contains('font-bold')).toBe(tone !== 'text-mute');
  });

  it('shows the party or category, the number and bank, and the pending actions', async () => {
    installFakeShell({
      list_cheques: () => [
        cheque(1, { partyName: 'رضا محمدی', number: '778899', bank: 'ملت', note: 'بابت فاکتور' }),
        cheque(2, { categoryName: 'اجاره' }),
      ],
    });
    const page = await mountPage();
    const [, who, numberBank] = [...rowOf(page, 1)!.querySelectorAll('td')].map(text);
    expect([who, numberBank]).toEqual(['رضا محمدی بابت فاکتور', '778899 · ملت']);
    const [, other, noNumber] = [...rowOf(page, 2)!.querySelectorAll('td')].map(text);
    expect([other, noNumber]).toEqual(['اجاره', '—']);
    expect(labels(rowOf(page, 1)!)).toEqual(['وصول شد', 'برگشت خورد', 'ویرایش', 'حذف']);
  });

  it('under "all" shows a cleared cheque with its account and a bounced one, each with its buttons', async () => {
    const settledAt = dueIn(-2);
    installFakeShell({
      list_cheques: () => [
        cheque(1, { kind: 'issued', status: 'cleared', accountName: 'حساب بانکی', settledAt }),
        cheque(2, { kind: 'issued', status: 'bounced' }),
        cheque(3, { kind: 'issued', amount: 70 }),
        cheque(4, { amount: 150 }),
      ],
    });
    const page = await mountPage();
    expect(text(page.querySelector('[data-total="received"]'))).toBe('150');
    expect(text(page.querySelector('[data-total="issued"]'))).toBe('70');
    expect(text(page)).toContain('چک دریافتی جدید');

    for (const label of ['پرداختی', 'همه']) {
      const segment = [...page.querySelectorAll('button')].find((b) => text(b) === label)!;
      segment.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
      segment.click();
      await settle();
    }
    expect(text(page)).toContain('چک پرداختی جدید');
    const cleared = rowOf(page, 1)!;
    expect(text(cleared.querySelectorAll('td')[4])).toMatch(/^وصولشده حساب بانکی · \d{4}\/\d{2}\/\d{2}$/);
    expect(cleared.querySelectorAll('td')[4].firstElementChild!.classList.contains('text-up')).toBe(true);
    expect(labels(cleared)).toEqual(['برگرداندن به در جریان']);
    const bounced = rowOf(page, 2)!;
    expect(bounced.querySelectorAll('td')[4].firstElementChild!.classList.contains('text-down')).toBe(true);
    expect(labels(bounced)).toEqual(['برگرداندن به در جریان', 'حذف']);
    expect(labels(rowOf(page, 3)!)).toEqual(['پاس شد', 'برگشت خورد', 'ویرایش', 'حذف']);
    expect(text(page.querySelector('[data-total="received"]'))).toBe('150');
  });

  it('shows a refused load as an error and says nothing about missing cheques', async () => {
    installFakeShell({
      list_cheques: () => {
        throw 'خواندن چکها ناموفق بود: disk I/O error';
      },
    });
    const error = vi.spyOn(toast, 'error');
    const page = await mountPage();
    expect(error).toHaveBeenCalledWith('خواندن چکها ناموفق بود: disk I/O error');
    expect(text(page)).not.toContain('چک در جریانی نیست.');
  });

  it('tells every failed load, even one with the same text as the last, and keeps the list', async () => {
    let fail = false;
    installFakeShell({
      list_cheques: () => {
        if (fail) throw 'خواندن چکها ناموفق بود: disk I/O error';
        return [cheque(1, { number: '778899' })];
      },
    });
    const error = vi.spyOn(toast, 'error').mockImplementation(() => '');
    const page = await mountPage();
    fail = true;
    for (let reload = 0; reload < 2; reload++) {
      window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
      await settle();
    }
    expect(error).toHaveBeenCalledTimes(2);
    expect(rowOf(page, 1)).not.toBeNull();
  });

  it('says there is no pending cheque once the list has come', async () => {
    installFakeShell({ list_cheques: () => [] });
    const page = await mountPage();
    expect(text(page)).toContain('چک در جریانی نیست.');
  });
});
