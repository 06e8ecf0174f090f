import { afterEach, describe, expect, it } from 'vitest';
import { installInputRules, undoCommand } from './inputRules';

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

  it.each([
    { name: 'F12', init: { key: 'F12' }, swallowed: true },
    { name: 'Control+Shift+I', init: { key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true }, swallowed: true },
    { name: 'Control+Shift+J', init: { key: 'J', code: 'KeyJ', ctrlKey: true, shiftKey: true }, swallowed: true },
    { name: 'Control+Shift+C', init: { key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true }, swallowed: true },
    { name: 'Control+Shift+I on the Persian layout', init: { key: 'ه', code: 'KeyI', ctrlKey: true, shiftKey: true }, swallowed: true },
    { name: 'Control+C (copy)', init: { key: 'c', code: 'KeyC', ctrlKey: true }, swallowed: false },
    { name: 'Shift+I (a capital letter)', init: { key: 'I', code: 'KeyI', shiftKey: true }, swallowed: false },
  ])('developer-tool keys: $name', ({ init, swallowed }) => {
    remove = installInputRules(window);
    const event = new KeyboardEvent('keydown', { ...init, cancelable: true, bubbles: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(swallowed);
  });

  it.each([
    { name: 'Control+Z', init: { key: 'z', code: 'KeyZ', ctrlKey: true }, want: 'undo' },
    { name: 'Control+Z on the Persian layout', init: { key: 'ظ', code: 'KeyZ', ctrlKey: true }, want: 'undo' },
    { name: 'Control+Shift+Z', init: { key: 'Z', code: 'KeyZ', ctrlKey: true, shiftKey: true }, want: 'redo' },
    { name: 'Control+Y', init: { key: 'y', code: 'KeyY', ctrlKey: true }, want: 'redo' },
    { name: 'a plain z', init: { key: 'z', code: 'KeyZ' }, want: null },
    { name: 'Control+Alt+Z', init: { key: 'z', code: 'KeyZ', ctrlKey: true, altKey: true }, want: null },
  ])('undo keys: $name', ({ init, want }) => {
    expect(undoCommand(new KeyboardEvent('keydown', init))).toBe(want);
  });
});
