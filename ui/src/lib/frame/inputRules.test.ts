import { afterEach, describe, expect, it } from 'vitest';
import { installInputRules } from './inputRules';

let remove = () => {};
afterEach(() => {
  remove();
  document.body.innerHTML = '';
});

function typeInto(field: HTMLInputElement | HTMLTextAreaElement, value: string, caret: number) {
  field.value = value;
  field.setSelectionRange(caret, caret);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

describe('digit rewrite', () => {
  it.each([
    { name: 'Persian digits', tag: 'input', value: 'پلاک ۱۲۳', want: 'پلاک 123' },
    { name: 'Arabic-Indic digits', tag: 'textarea', value: '٤٥٦', want: '456' },
  ])('$name become ASCII before the field handler, the caret kept', ({ tag, value, want }) => {
    remove = installInputRules(window);
    const field = document.createElement(tag) as HTMLInputElement;
    document.body.append(field);
    let seen = '';
    field.addEventListener('input', () => (seen = field.value));
    typeInto(field, value, 2);
    expect(field.value).toBe(want);
    expect(seen).toBe(want);
    expect(field.selectionStart).toBe(2);
  });

  it('leaves a value without such digits untouched', () => {
    remove = installInputRules(window);
    const field = document.createElement('input');
    document.body.append(field);
    typeInto(field, 'abc', 1);
    expect(field.value).toBe('abc');
    expect(field.selectionStart).toBe(1);
  });

  it('swallows the developer-tool keys', () => {
    remove = installInputRules(window);
    const f12 = new KeyboardEvent('keydown', { key: 'F12', cancelable: true, bubbles: true });
    const inspect = new KeyboardEvent('keydown', { key: 'I', ctrlKey: true, shiftKey: true, cancelable: true, bubbles: true });
    const copy = new KeyboardEvent('keydown', { key: 'c', ctrlKey: true, cancelable: true, bubbles: true });
    for (const event of [f12, inspect, copy]) document.body.dispatchEvent(event);
    expect([f12.defaultPrevented, inspect.defaultPrevented, copy.defaultPrevented]).toEqual([true, true, false]);
  });
});
