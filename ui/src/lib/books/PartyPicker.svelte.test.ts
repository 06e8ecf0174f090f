// The party picker mounted in a DOM with the core's answers stubbed: the closed control, the list's
// order and search, the highlight moved by the keys, Enter picking or adding, and the quick add's guards.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Party, PartyInput } from '$lib/api/types/parties';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const core = { saveParty: vi.fn<(input: PartyInput) => Promise<number>>() };
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({ saveParty: (input: PartyInput) => core.saveParty(input) }));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: PartyPicker } = await import('./PartyPicker.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const party = (id: number, name: string, kind: Party['kind'], balance = 0, phone = ''): Party => ({
  id, name, phone, address: '', note: '', kind, openingBalance: 0, balance,
});

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  lookupCache.parties.set([
    party(1, 'علی رضایی', 'customer', 500, '09121112233'),
    party(2, 'پخش البرز', 'supplier', -300),
    party(3, 'علی کریمی', 'customer', 0, '09350000000'),
  ]);
});
afterEach(() => {
  unmountAll();
  lookupCache.loadedLists.set([]);
});

async function mountPicker(props: { value?: number | null; kind?: Party['kind']; disabled?: boolean } = {}) {
  const bound = $state({ value: props.value ?? null });
  const { target } = mountInBody(PartyPicker as never, {
    get value() { return bound.value; },
    set value(v: number | null) { bound.value = v; },
    kind: props.kind,
    disabled: props.disabled,
  });
  await settle();
  return { bound, target };
}

const search = () => document.querySelector('input[aria-label="جستجوی طرفحساب"]') as HTMLInputElement | null;
const options = () => [...document.querySelectorAll('[role="option"]')] as HTMLElement[];
const names = () => options().map((o) => o.querySelector('.font-bold')!.textContent);
const highlighted = () => options().findIndex((o) => o.classList.contains('bg-s3'));
const quickAddButton = () =>
  [...document.querySelectorAll('button')].find((b) => b.textContent!.includes('افزودن «')) ?? null;

async function openDialog(target: HTMLElement) {
  (target.querySelector('button') as HTMLButtonElement).click();
  await settle();
}

async function type(text: string) {
  const input = search()!;
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}

async function press(key: string) {
  search()!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  await settle();
}

describe('PartyPicker', () => {
  it('shows the chosen party with its balance, or the placeholder of its kind', async () => {
    const chosen = await mountPicker({ value: 1 });
    const button = chosen.target.querySelector('button')!;
    expect(button.getAttribute('aria-label')).toBe('علی رضایی — تغییر');
    expect(button.textContent!.replace(/\s+/g, ' ')).toContain('500 بدهکار');
    (chosen.target.querySelector('button[aria-label="برداشتن انتخاب"]') as HTMLButtonElement).click();
    await settle();
    expect(chosen.bound.value).toBeNull();
    expect(chosen.target.querySelector('button')!.textContent).toContain('انتخاب مشتری');

    const supplier = await mountPicker({ kind: 'supplier' });
    expect(supplier.target.querySelector('button')!.textContent).toContain('انتخاب تأمینکننده');
  });

  it('opens nothing when disabled and offers no clear button', async () => {
    const { target } = await mountPicker({ value: 1, disabled: true });
    expect(target.querySelector('button[aria-label="برداشتن انتخاب"]')).toBeNull();
    await openDialog(target);
    expect(search()).toBeNull();
  });

  it.each([
    { kind: 'customer' as const, want: ['علی رضایی', 'علی کریمی', 'پخش البرز'] },
    { kind: 'supplier' as const, want: ['پخش البرز', 'علی رضایی', 'علی کریمی'] },
  ])('a $kind picker lists its own kind first', async ({ kind, want }) => {
    const { target } = await mountPicker({ kind });
    await openDialog(target);
    expect(names()).toEqual(want);
    expect(document.body.textContent).toContain('طرفحساب · انتخاب با کلیک، یا با کلیدهای بالا/پایین و Enter');
  });

  it('moves the highlight cyclically, resets it on a new search and picks it with Enter', async () => {
    const { bound, target } = await mountPicker();
    await openDialog(target);
    expect(highlighted()).toBe(0);
    await press('ArrowUp');
    expect(highlighted()).toBe(2);
    await press('ArrowDown');
    expect(highlighted()).toBe(0);
    await press('ArrowDown');
    await type('علی');
    expect(names()).toEqual(['علی رضایی', 'علی کریمی']);
    expect(highlighted()).toBe(0);
    expect(document.body.textContent).toContain('نتیجه');
    await press('ArrowDown');
    await press('Enter');
    expect(bound.value).toBe(3);
    expect(search()).toBeNull();
    expect(core.saveParty).not.toHaveBeenCalled();
  });

  it('finds a party by a word of its name and a part of its phone together', async () => {
    const { target } = await mountPicker();
    await openDialog(target);
    await type('علی ۰۹۳۵');
    expect(names()).toEqual(['علی کریمی']);
  });

  it.each([
    { name: 'an exact name, though other parties match too', query: 'علی رضایی', offered: false },
    { name: 'a part of a name', query: 'علی', offered: true },
    { name: 'blanks only', query: '   ', offered: false },
  ])('offers a quick add for $name: $offered', async ({ query, offered }) => {
    const { target } = await mountPicker();
    await openDialog(target);
    await type(query);
    expect(quickAddButton() !== null).toBe(offered);
  });

  it('adds a typed name that matches nobody on Enter, once, and chooses it', async () => {
    let answer!: (id: number) => void;
    core.saveParty.mockImplementation(() => new Promise((done) => (answer = done)));
    const { bound, target } = await mountPicker({ kind: 'supplier' });
    await openDialog(target);
    await type('  کاوه  ');
    expect(options()).toHaveLength(0);
    expect(document.body.textContent).toContain('کسی با این مشخصات پیدا نشد.');
    expect(quickAddButton()!.textContent!.replace(/\s+/g, ' ').trim()).toBe('افزودن «کاوه» به عنوان تأمینکننده جدید');
    await press('Enter');
    await press('Enter');
    expect(core.saveParty).toHaveBeenCalledTimes(1);
    expect(core.saveParty).toHaveBeenCalledWith({
      id: null, name: 'کاوه', phone: '', address: '', note: '', kind: 'supplier', openingBalance: 0,
    });
    answer(9);
    await settle();
    expect(bound.value).toBe(9);
    expect(search()).toBeNull();
  });

  it('keeps the dialog and the value when the quick add is refused', async () => {
    core.saveParty.mockRejectedValue('ذخیره طرفحساب ناموفق بود');
    const { bound, target } = await mountPicker({ value: 2 });
    await openDialog(target);
    await type('کاوه');
    await press('Enter');
    expect(toasts.error).toHaveBeenCalledWith('ذخیره طرفحساب ناموفق بود');
    expect(bound.value).toBe(2);
    expect(search()).not.toBeNull();
  });

  it('says when there is no party at all, and adds one only by a typed name', async () => {
    lookupCache.parties.set([]);
    lookupCache.loadedLists.set(['parties']);
    const { bound, target } = await mountPicker();
    await openDialog(target);
    expect(document.body.textContent).toContain('هنوز طرفحسابی ثبت نشده است.');
    await press('Enter');
    expect(core.saveParty).not.toHaveBeenCalled();
    core.saveParty.mockResolvedValue(4);
    await type('کاوه');
    await press('Enter');
    expect(core.saveParty).toHaveBeenCalledTimes(1);
    expect(bound.value).toBe(4);
  });

  it('adds nobody and claims nothing before the party list has arrived', async () => {
    lookupCache.parties.set([]);
    const { target } = await mountPicker();
    await openDialog(target);
    expect(document.body.textContent).not.toContain('هنوز طرفحسابی ثبت نشده است.');
    await type('علی رضایی');
    expect(quickAddButton()).toBeNull();
    await press('Enter');
    expect(core.saveParty).not.toHaveBeenCalled();
    expect(search()).not.toBeNull();
  });
});
