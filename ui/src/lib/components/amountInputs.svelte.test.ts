// The two amount fields rewrite their text differently; these checks mount
// them in a DOM and type into them as the web view's input events would.
import { flushSync, mount } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import MoneyInput from './MoneyInput.svelte';
import QuantityInput from './QuantityInput.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

function mountField<P extends Record<string, unknown>>(component: typeof MoneyInput | typeof QuantityInput, props: P) {
  return mountInBody(component as never, props).target.querySelector('input')!;
}

function type(input: HTMLInputElement, text: string) {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
}

describe('MoneyInput', () => {
  it('is empty at 0 and rewrites every input to grouped digits', () => {
    const bound = $state({ value: 0 });
    const input = mountField(MoneyInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
      suffix: '',
      ariaLabel: 'مبلغ',
    });
    expect(input.value).toBe('');
    expect(input.placeholder).toBe('0');
    expect(input.getAttribute('aria-label')).toBe('مبلغ');

    type(input, '1234');
    expect([input.value, bound.value]).toEqual(['1,234', 1234]);
    type(input, '1,234a');
    expect([input.value, bound.value]).toEqual(['1,234', 1234]);
    type(input, '12.75');
    expect([input.value, bound.value]).toEqual(['12.', 12]);
    input.dispatchEvent(new FocusEvent('blur'));
    flushSync();
    expect([input.value, bound.value]).toEqual(['12', 12]);
    type(input, '');
    expect([input.value, bound.value]).toEqual(['', 0]);
  });

  // Each key lands at the end of what the field shows, as a user typing without moving the caret.
  it.each([
    { keys: '12.5', shows: '12.', value: 12, hint: 'اعشار پذیرفته نیست؛ رقم بعد از ممیز حساب نمیشود' },
    { keys: '12٫5', shows: '12.', value: 12, hint: 'اعشار پذیرفته نیست؛ رقم بعد از ممیز حساب نمیشود' },
    { keys: '1/5', shows: '1.', value: 1, hint: 'اعشار پذیرفته نیست؛ رقم بعد از ممیز حساب نمیشود' },
    { keys: '9007199254740993', shows: '9,007,199,254,740,993', value: 9007199254740992, hint: 'بیشتر از 1,000,000,000,000,000 پذیرفته نیست' },
    { keys: '10000000000000000020', shows: '10,000,000,000,000,000,020', value: 1e19, hint: 'بیشتر از 1,000,000,000,000,000 پذیرفته نیست' },
    { keys: '-500', shows: '500', value: 500, hint: null },
  ])('typed key by key, $keys shows $shows', ({ keys, shows, value, hint }) => {
    const bound = $state({ value: 0 });
    const input = mountField(MoneyInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
      suffix: '',
    });
    for (const key of keys) type(input, input.value + key);
    expect([input.value, bound.value]).toEqual([shows, value]);
    expect(input.closest('div')!.parentElement!.querySelector('[data-amount-hint]')?.textContent ?? null).toBe(hint);
  });

  // A write into the focused field (its text, or an attribute such as its direction) costs the web view a
  // dear frame, so a key writes only what changes what the web view already shows: the grouping, or a
  // character refused.
  it('writes its text back only where the typed text needs mending, and no attribute', () => {
    const input = mountField(MoneyInput, { value: 0, suffix: '' });
    expect(input.dir).toBe('ltr');
    const attributes = new MutationObserver(() => {});
    attributes.observe(input, { attributes: true });
    const own = Object.getOwnPropertyDescriptor(input, 'value')!;
    const writes: string[] = [];
    Object.defineProperty(input, 'value', { configurable: true, get: own.get, set: (text: string) => { writes.push(text); own.set!(text); } });
    const typedBy = (keys: string) => {
      for (const key of keys) {
        own.set!(input.value + key);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        flushSync();
      }
    };
    typedBy('150');
    expect(writes).toEqual([]);
    typedBy('0a5');
    expect([writes, input.value]).toEqual([['1,500', '1,500', '15,005'], '15,005']);
    expect(attributes.takeRecords().map((record) => record.attributeName)).toEqual([]);
  });

  it('a figure past its limit fails its form until it is mended, and the limit stays said after leaving', () => {
    const bound = $state({ value: 0 });
    const input = mountField(MoneyInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
      suffix: '',
      max: 9_999_999,
    });
    for (const key of '10000000') type(input, input.value + key);
    input.dispatchEvent(new FocusEvent('blur'));
    flushSync();
    const limit = () => input.closest('div')!.parentElement!.querySelector('[data-amount-limit]')?.textContent ?? null;
    expect([input.value, bound.value, input.checkValidity(), input.getAttribute('aria-invalid'), limit()]).toEqual([
      '10,000,000', 10_000_000, false, 'true', 'بیشتر از 9,999,999 پذیرفته نیست',
    ]);
    type(input, '1,000,000');
    flushSync();
    expect([bound.value, input.checkValidity(), input.getAttribute('aria-invalid'), limit()]).toEqual([1_000_000, true, null, null]);
  });

  it('follows a value set from outside', () => {
    const bound = $state({ value: 5000 });
    const input = mountField(MoneyInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
      suffix: 'تومان',
    });
    expect(input.value).toBe('5,000');
    bound.value = 1234567;
    flushSync();
    expect(input.value).toBe('1,234,567');
    expect(input.parentElement!.textContent).toContain('تومان');
  });
});

describe('QuantityInput', () => {
  it('keeps the typed text until it loses focus', () => {
    const bound = $state({ value: 0 });
    const input = mountField(QuantityInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
    });
    expect(input.getAttribute('aria-label')).toBe('تعداد');
    input.focus();
    type(input, '1.');
    expect([input.value, bound.value]).toEqual(['1.', 1000]);
    type(input, '1,5');
    expect([input.value, bound.value]).toEqual(['1,5', 1500]);
    input.dispatchEvent(new FocusEvent('blur'));
    flushSync();
    expect(input.value).toBe('1.5');
  });

  it('a quantity past what a double holds is tidied from its own digits, and its text reaches a reader whole', () => {
    const bound = $state({ value: 0, typed: '' });
    const input = mountField(QuantityInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
      get typed() { return bound.typed; },
      set typed(t: string) { bound.typed = t; },
    });
    input.focus();
    type(input, '99999999999999.5');
    expect(bound.typed).toBe('99999999999999.5');
    input.dispatchEvent(new FocusEvent('blur'));
    flushSync();
    expect([input.value, bound.typed]).toEqual(['99,999,999,999,999.5', '99,999,999,999,999.5']);
  });

  it('follows a value set from outside', () => {
    const bound = $state({ value: 2000 });
    const input = mountField(QuantityInput, {
      get value() { return bound.value; },
      set value(v: number) { bound.value = v; },
    });
    expect(input.value).toBe('2');
    bound.value = 0;
    flushSync();
    expect(input.value).toBe('');
  });
});

// Both fields rewrite their text, and the web view's own history holds those rewrites as edits of their
// own: Ctrl+Z and Ctrl+Y are the field's, taken from the web view even when there is nothing to restore.
describe.each([
  { name: 'MoneyInput', component: MoneyInput },
  { name: 'QuantityInput', component: QuantityInput },
])('$name', ({ component }) => {
  it('takes typing back and brings it again from its own history', () => {
    const input = mountField(component, { value: 0, suffix: '' });
    input.focus();
    // Each input here is an edit of its own kind, so each is a step; the refused letter is none.
    for (const text of ['1', '12', '12a']) type(input, text);
    const chord = (key: string) => {
      const event = new KeyboardEvent('keydown', { key, code: `Key${key.toUpperCase()}`, ctrlKey: true, bubbles: true, cancelable: true });
      input.dispatchEvent(event);
      flushSync();
      return [input.value, event.defaultPrevented];
    };
    expect(['z', 'z', 'z', 'y', 'y', 'y'].map(chord)).toEqual([
      ['1', true], ['', true], ['', true], ['1', true], ['12', true], ['12', true],
    ]);
  });
});
