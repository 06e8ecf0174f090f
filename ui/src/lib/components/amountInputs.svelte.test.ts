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
    expect([input.value, bound.value]).toEqual(['12', 12]);
    type(input, '');
    expect([input.value, bound.value]).toEqual(['', 0]);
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
