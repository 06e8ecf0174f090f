// The choice controls hand back each option's own value (a number stays a
// number), keep a choice always set, and the date picker lays out its month.
import { flushSync, tick } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import DatePicker from './DatePicker.svelte';
import SegmentedChoice from './SegmentedChoice.svelte';
import SelectField from './SelectField.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

const click = async (element: Element) => {
  element.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
  element.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, button: 0, pointerType: 'mouse' }));
  (element as HTMLElement).click();
  flushSync();
  await tick();
};

describe('SegmentedChoice', () => {
  it('sets numeric values as numbers and ignores pressing the chosen segment again', async () => {
    const bound = $state<{ value: number | null }>({ value: 2 });
    const onchange = vi.fn();
    const { target } = mountInBody(SegmentedChoice, {
      get value() { return bound.value; },
      set value(v: number | null) { bound.value = v; },
      options: [{ value: 1, label: 'نقد' }, { value: 2, label: 'بانک' }],
      ariaLabel: 'نوع حساب',
      onchange,
    });
    const [cash, bank] = [...target.querySelectorAll('button')];
    expect(bank.getAttribute('data-state')).toBe('on');

    await click(bank);
    expect(bound.value).toBe(2);
    expect(onchange).not.toHaveBeenCalled();
    expect(bank.getAttribute('data-state')).toBe('on');

    await click(cash);
    expect(bound.value).toBe(1);
    expect(onchange).toHaveBeenCalledWith(1);
    expect(cash.getAttribute('data-state')).toBe('on');
  });

  it('is a radio group: the chosen segment is the one Tab stop and the arrows choose, right to left', async () => {
    const bound = $state<{ value: string | null }>({ value: 'customer' });
    const { target } = mountInBody(SegmentedChoice, {
      get value() { return bound.value; },
      set value(v: string | null) { bound.value = v; },
      options: [{ value: 'customer', label: 'مشتری' }, { value: 'supplier', label: 'تأمینکننده' }, { value: 'both', label: 'هر دو' }],
      ariaLabel: 'نوع طرفحساب',
    });
    const segments = () => [...target.querySelectorAll<HTMLElement>('[role="radio"]')];
    const key = async (name: string) => {
      document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
      flushSync();
      await tick();
    };
    expect(segments().map((s) => s.tabIndex)).toEqual([0, -1, -1]);
    segments()[0].focus();
    for (const [name, want] of [['ArrowLeft', 'supplier'], ['ArrowDown', 'both'], ['ArrowLeft', 'customer'], ['ArrowRight', 'both'], ['Home', 'customer']] as const) {
      await key(name);
      expect(bound.value).toBe(want);
      const chosen = segments().find((s) => s.getAttribute('aria-checked') === 'true')!;
      expect(document.activeElement).toBe(chosen);
      expect(segments().filter((s) => s.tabIndex === 0)).toEqual([chosen]);
    }
  });
});

describe('SelectField', () => {
  it('shows the placeholder until a value matches, then the option label', () => {
    const bound = $state<{ value: number | null }>({ value: null });
    const { target } = mountInBody(SelectField, {
      get value() { return bound.value; },
      set value(v: number | null) { bound.value = v; },
      options: [{ value: 7, label: 'صندوق' }, { value: 9, label: 'بانک ملت' }],
      ariaLabel: 'حساب',
    });
    const trigger = target.querySelector('[aria-label="حساب"]')!;
    expect(trigger.textContent!.trim()).toBe('انتخاب کنید');
    bound.value = 9;
    flushSync();
    expect(trigger.textContent!.trim()).toBe('بانک ملت');
  });

  it('hands back the picked option value itself, a number for a numeric id', async () => {
    const bound = $state<{ value: number | null }>({ value: null });
    const onchange = vi.fn();
    const { target } = mountInBody(SelectField, {
      get value() { return bound.value; },
      set value(v: number | null) { bound.value = v; },
      options: [{ value: 7, label: 'صندوق' }, { value: 9, label: 'بانک ملت' }],
      ariaLabel: 'حساب',
      onchange,
    });
    const trigger = target.querySelector<HTMLElement>('[aria-label="حساب"]')!;
    trigger.focus();
    trigger.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    flushSync();
    await tick();
    const item = [...document.querySelectorAll('[data-select-item]')].find((el) => el.textContent!.includes('صندوق'))!;
    await click(item);
    expect(bound.value).toBe(7);
    expect(onchange).toHaveBeenCalledWith(7);
  });
});

describe('DatePicker', () => {
  it('names the chosen day and lays out a month that starts on a Saturday without blanks', async () => {
    // 1 Dey 1403 (2024-12-21) is a Saturday.
    const bound = $state({ value: new Date(2024, 11, 25, 12) });
    const { target } = mountInBody(DatePicker, {
      get value() { return bound.value; },
      set value(v: Date) { bound.value = v; },
    });
    const trigger = target.querySelector<HTMLButtonElement>('[aria-label="تاریخ"]')!;
    expect(trigger.textContent!.trim()).toBe('چهارشنبه، 5 دی 1403');

    await click(trigger);
    const grid = document.querySelector('[role="group"][aria-label="دی 1403"]');
    expect(grid).not.toBeNull();
    const cells = [...grid!.children];
    // Seven heads, then day 1 at once.
    expect(cells[7].textContent!.trim()).toBe('1');
    expect(grid!.querySelectorAll('button')).toHaveLength(30);
    expect(grid!.querySelector('[aria-pressed="true"]')!.textContent!.trim()).toBe('5');

    await click(document.querySelector('[aria-label="ماه قبل"]')!);
    const azar = document.querySelector('[role="group"][aria-label="آذر 1403"]')!;
    // 1 Azar 1403 (2024-11-21) is a Thursday: five blanks.
    expect([...azar.children].slice(7, 12).every((cell) => cell.textContent === '')).toBe(true);
    expect(azar.children[12].textContent!.trim()).toBe('1');

    await click([...azar.querySelectorAll('button')][9]);
    expect(bound.value).toEqual(new Date(2024, 10, 30, 12));
  });
});
